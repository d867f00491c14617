/*
 * Opens a project, hands its controllers' output targets to a receiver and reports what comes in
 * until a timer ends a local event loop. Arguments are checked before the project is opened, and
 * the line with the bound ports goes out before the loop starts. From then on the receiver's
 * PictureChanged signal drives the output, and the end line follows once the loop has quit.
 */
#include "listenverb.h"

#include "arguments.h"
#include "tool.h"

#include "live/livetargets.h"
#include "live/receiver.h"
#include "project/logsink.h"
#include "project/project.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <ostream>

const char* const ListenVerbName = "listen";
const char* const ListenVerbUsage =
    "FILE --seconds S [--sacn-port P] [--artnet-port P] [--ddp-port P]";

namespace {

// Qt's JSON document takes an array or an object at the top, so the text is escaped inside an
// array of one and the brackets are cut off: ["a"] is 5 bytes, and the 3 from offset 1 are the
// quoted a.
QString JsonText(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Nests controllers, then lamps, then the three colour values: a red lamp on the first controller
// and none on the second give [[[255,0,0]],[]].
QString PictureJson(const TShowPicture& picture)
{
    QString text = QStringLiteral("[");
    for (size_t c = 0; c < picture.size(); ++c) {
        if (c > 0)
            text += QLatin1Char(',');
        text += QLatin1Char('[');
        for (size_t l = 0; l < picture[c].size(); ++l) {
            const TLampRgb& lamp = picture[c][l];
            if (l > 0)
                text += QLatin1Char(',');
            text += QStringLiteral("[%1,%2,%3]").arg(lamp.R).arg(lamp.G).arg(lamp.B);
        }
        text += QLatin1Char(']');
    }
    return text + QLatin1Char(']');
}

void WriteLine(std::ostream& out, const QString& line)
{
    out << line.toUtf8().constData() << '\n';
    // Whoever reads the lines reads them as they come, not at the end.
    out.flush();
}

} // namespace

int RunListenVerb(const QStringList& args, TVerbIo& io)
{
    QString file;
    // Below the accepted range, so it still stands after parsing only when --seconds was missing;
    // 0 is a valid time.
    double seconds = -1;
    qint32 sacnPort = Sacn::Port;
    qint32 artNetPort = ArtNet::Port;
    qint32 ddpPort = Ddp::Port;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), file);
    arguments.AddNumber(QStringLiteral("seconds"), 0, 24 * 3600, seconds);
    arguments.AddInteger(QStringLiteral("sacn-port"), 0, 65535, sacnPort);
    arguments.AddInteger(QStringLiteral("artnet-port"), 0, 65535, artNetPort);
    arguments.AddInteger(QStringLiteral("ddp-port"), 0, 65535, ddpPort);
    arguments.Parse(args);
    if (seconds < 0)
        throw EUsageError(QStringLiteral("missing option --seconds S"));

    TBasicProjectHost host(io.Log);
    const TOpenResult opened = TProject::Open(host, file);
    if (!opened.Ok())
        return 1;
    std::vector<TLampSender::TTarget> targets = TargetsOf(opened.Project->Controllers());
    if (!AnyOutput(targets)) {
        io.Log.AddError(QStringLiteral("No controller of %1 has an output to listen on").arg(file));
        return 1;
    }

    TLampReceiver receiver;
    QString problem;
    if (!receiver.Start(std::move(targets), &problem,
                        {quint16(sacnPort), quint16(artNetPort), quint16(ddpPort)})) {
        io.Log.AddError(problem);
        return 1;
    }
    // Start can succeed and still leave a text, which is then a warning and not the end of the
    // run.
    if (!problem.isEmpty())
        io.Log.AddWarning(problem);
    const TLampReceiver::TPorts bound = receiver.BoundPorts();
    QStringList ports;
    const std::pair<const char*, quint16> named[] = {{"sACN", bound.Sacn}, {"Art-Net", bound.ArtNet}, {"DDP", bound.Ddp}};
    for (const auto& [name, port] : named)
        if (port != 0)
            ports << QStringLiteral("\"%1\":%2").arg(QLatin1String(name)).arg(port);
    WriteLine(io.Out, QStringLiteral("{\"listening\":{%1}}").arg(ports.join(QLatin1Char(','))));

    QElapsedTimer clock;
    clock.start();
    const auto since = [&clock] { return QString::number(double(clock.elapsed()) / 1000.0, 'f', 3); };
    QObject::connect(&receiver, &TLampReceiver::PictureChanged, &receiver, [&] {
        // One call with three strings fills the markers in a single pass, so a % followed by a
        // digit in the source's name is not taken for a marker.
        WriteLine(io.Out, QStringLiteral("{\"time\":%1,\"source\":%2,\"controllers\":%3}")
                              .arg(since(), JsonText(receiver.LastSource()), PictureJson(receiver.Picture())));
    });
    QEventLoop loop;
    // A coarse timer may end up to 5% early, and S seconds were asked for.
    QTimer::singleShot(int(seconds * 1000.0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const qint64 packets = receiver.Packets();
    receiver.Stop();
    WriteLine(io.Out, QStringLiteral("{\"end\":%1,\"packets\":%2}").arg(since()).arg(packets));
    return 0;
}
