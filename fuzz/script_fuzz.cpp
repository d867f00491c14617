// Script files of any bytes: reading and running them never crashes or
// hangs, running with the interpreter's line cache gives exactly what
// reading every line afresh gives, and the text writes back as it was read.
// The lint marks only text of its line, and what it calls ignored runs
// exactly the same when it is made a plain word.

#include "project/owninglist.h"
#include "project/pixel.h"
#include "script/core/interpreter.h"
#include "script/core/lint.h"
#include "script/core/scriptfile.h"
#include "script/core/texthost.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Everything the script could show or keep, step by step.
class TTraceHost : public TTextInterpreterHost {
public:
    using TTextInterpreterHost::TTextInterpreterHost;
    void ShowPixels(const TOwningList<TPixel>& pixels) override
    {
        for (const TPixel* pixel : pixels)
            Trace.insert(Trace.end(), {pixel->R(), pixel->G(), pixel->B(), pixel->Bright(), qint64(pixel->Fade())});
    }
    TLogSink& Log() override { return FLog; }
    std::vector<qint64> Trace;

private:
    TNullLogSink FLog;
};

std::vector<qint64> Run(const QStringList& lines, bool cache)
{
    TOwningList<TPixel> source;
    for (int i = 0; i < 6; ++i) {
        auto pixel = std::make_unique<TPixel>(nullptr);
        pixel->StoreColor(quint8(i * 40), 7, 9, quint8(i * 50), qint8(i - 3));
        pixel->StoreId(i);
        source.Add(std::move(pixel));
    }
    TTraceHost host(lines, nullptr);
    TInterpreter interpreter(host);
    interpreter.Seed(1);
    interpreter.SetLineCache(cache);
    interpreter.StartDebug(source);
    for (int step = 0; step < 100 && interpreter.Debug(); ++step) {
        interpreter.Step();
        host.Trace.insert(host.Trace.end(), {interpreter.NextLine(), interpreter.ResumeColumn(),
                                             interpreter.LoopDepth(), qint64(interpreter.PenColor()),
                                             interpreter.PenFade(), interpreter.PenBright()});
        for (int v = 0; v < 16; ++v)
            host.Trace.push_back(interpreter.Vars(v));
    }
    return host.Trace;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ScriptFile::TContent content = ScriptFile::Parse(bytes);
    // One kind of line end, ending the last line: then every byte comes back.
    const bool oneKind = !bytes.contains('\r') && (bytes.isEmpty() || bytes.endsWith('\n'));
    if (oneKind && !bytes.isEmpty() && ScriptFile::Compose(content.Lines, content.Format) != bytes)
        std::abort();
    const std::vector<qint64> trace = Run(content.Lines, true);
    if (trace != Run(content.Lines, false))
        std::abort();

    QStringList words = content.Lines;
    for (const ScriptLint::TFinding& finding : ScriptLint::Lint(content.Lines, 6)) {
        if (finding.Line < 1 || finding.Line > words.size() || finding.Column < 1 || finding.Length < 1)
            std::abort();
        QString& line = words[finding.Line - 1];
        if (finding.Column - 1 + finding.Length > line.size())
            std::abort();
        for (int i = finding.Column - 1; finding.Ignored && i < finding.Column - 1 + finding.Length; ++i)
            if (line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('\t'))
                line[i] = QLatin1Char('x');
    }
    if (Run(words, true) != trace)
        std::abort();
    return 0;
}
