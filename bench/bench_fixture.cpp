// Makes (or finds in the cache) the 10,000 and 100,000-log databases the page
// benchmarks run on (or those of the detector counts given as arguments),
// and prints their size per stored log.
#include "BenchFixture.h"


int main(int argc, char **argv)
{
    return benchfixture::RunSites(argc, argv, [](int detectors) { return benchfixture::Get(detectors).ok; });
}
