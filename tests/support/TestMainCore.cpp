/*
 * Shared test entry point: builds a core application, then runs every registered class.
 */
#include "support/TestRegistry.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return kmtest::RunAll(argc, argv);
}
