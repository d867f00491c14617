#pragma once

#include <QFont>
#include <QString>

// The fonts the program asks for by name. Left to the machine, "monospace"
// and the like turn into whatever its font configuration prefers, which need
// not even call itself fixed-pitch. The families named here come with the
// program's packages (fonts-dejavu-core: tools/setup.sh installs it, the
// Debian package depends on it); where one is missing all the same, the style
// hint still finds a font of its kind. The rest of the window keeps the
// desktop's font.
namespace Fonts {

inline constexpr char CodeFamily[] = "DejaVu Sans Mono";
inline constexpr char SansFamily[] = "DejaVu Sans";

// Script text: in the editor, the language reference and the Watch panel.
QFont Code();
// The bold letters and digits drawn into the program's own small pictures:
// the lint's and the log's signs, the bookmark numbers.
QFont Sign(int pixelSize);
// Code() for rich text: a style sheet that sets <code> in it.
QString CodeStyleSheet();

} // namespace Fonts
