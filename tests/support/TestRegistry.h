#pragma once
#include <QObject>

#include <functional>

// Each test source registers its test classes; the shared main runs them all.
// KM_TEST_CLASS=Name runs only the named class.
namespace kmtest {

using Factory = std::function<QObject *()>;
int Register(const char *name, Factory make);
int RunAll(int argc, char **argv);

} // namespace kmtest

#define KM_TEST_MAIN_CLASS(Class) \
    static const int kmtest_registered_##Class = ::kmtest::Register(#Class, [] { return new Class; });
