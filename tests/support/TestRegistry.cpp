/*
 * Keeps the registered test classes in registration order and runs each through QTest, or only the
 * class named by KM_TEST_CLASS.
 */
#include "support/TestRegistry.h"

#include <QTest>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace kmtest {

namespace {
struct Entry {
    const char *name;
    Factory make;
};
std::vector<Entry> &entries()
{
    // A function-local static, so registrations made during other files' static initialisation
    // find the list already built.
    static std::vector<Entry> e;
    return e;
}
} // namespace

int Register(const char *name, Factory make)
{
    entries().push_back({name, std::move(make)});
    return int(entries().size());
}

int RunAll(int argc, char **argv)
{
    const QByteArray only = qgetenv("KM_TEST_CLASS");
    int failures = 0;
    for (const Entry &e : entries()) {
        if (!only.isEmpty() && only != e.name)
            continue;
        std::unique_ptr<QObject> obj(e.make());
        failures += QTest::qExec(obj.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}

} // namespace kmtest
