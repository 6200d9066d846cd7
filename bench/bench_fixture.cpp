// Makes (or finds in the cache) the 10,000 and 100,000-log databases the page
// benchmarks run on (or those of the detector counts given as arguments),
// and prints their size per stored log.
#include "BenchFixture.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int detectors : benchfixture::SiteSizes(app.arguments()))
        if (!benchfixture::Get(detectors).ok)
            return 1;
    return 0;
}
