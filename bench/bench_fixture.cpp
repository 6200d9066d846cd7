// Makes (or finds in the cache) the 100,000-log database the page benchmarks
// run on, and prints its size per stored log.
#include "BenchFixture.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchfixture::Fixture f = benchfixture::Get();
    return f.ok ? 0 : 1;
}
