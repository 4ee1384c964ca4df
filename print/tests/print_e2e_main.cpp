// The start of a test program that prints through its own private CUPS scheduler: one
// scheduler for the whole run, started before the first test and stopped after the last.
#include <gtest/gtest.h>

#include <QApplication>

#include "print_e2e.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new print::testing::CupsEnvironment);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
