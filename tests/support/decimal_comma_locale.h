#pragma once
// Puts the process in a language that writes numbers with a decimal comma,
// as a German desktop does, and back to "C" at the end. Where the system
// has no such locale installed one is built into a temporary folder with
// localedef (from Debian's locales package).

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_files.h"

namespace nimbulon::testing {

class DecimalCommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
      const std::string command = "localedef -i de_DE -f UTF-8 '" + m_dir.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0) << "localedef could not build de_DE.UTF-8";
      ::setenv("LOCPATH", m_dir.Path().c_str(), 1);
      ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    }
    // The process really writes a comma now, so the test below means it.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
  }

 private:
  CTempDir m_dir;
};

}  // namespace nimbulon::testing
