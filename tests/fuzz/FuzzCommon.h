#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// What every fuzz target needs around its parser: the application object Qt's
// file and SQL classes expect, and one scratch folder for the files a target
// writes (under TMPDIR; the fuzz script points it at memory).
namespace kmfuzz {

inline void StartQt()
{
    static int argc = 1;
    static char name[] = "km_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    (void)app;
}

inline const QString &Scratch()
{
    static QTemporaryDir dir;
    static const QString path = dir.path();
    if (!dir.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        std::abort();
    }
    return path;
}

// A failure here would leave the target testing nothing, so it stops the run.
inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A broken promise of a parser: reported like a crash, with the input kept.
#define KM_FUZZ_CHECK(cond)                                                                              \
    do {                                                                                                 \
        if (!(cond)) {                                                                                   \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);               \
            std::abort();                                                                                \
        }                                                                                                \
    } while (0)

} // namespace kmfuzz
