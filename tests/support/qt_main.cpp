// Test entry point for tests that need a QApplication (forms, grids, dialogs).
#include <QApplication>

#include <gtest/gtest.h>

#include "forms/form.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    forms::unloadAll();
    return rc;
}
