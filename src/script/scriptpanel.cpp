/*
 * Builds the script panel with its captions and starting size.
 */
#include "scriptpanel.h"

TScript::TScript(TLCW* main)
    : TPanel(main, QStringLiteral("Script"), QStringLiteral("Script"), QStringLiteral("Script editor panel"))
{
    resize(500, 400);
}
