#pragma once
// The simulator-output windows on the situation tests' weather set (see
// tests/core/simout/situation_fixture.h): a bare main window, a printer
// that prints into a PDF file of a temporary folder, and the printed pages
// read back as text (pdftotext, from Debian's poppler-utils).

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/simout/situation_fixture.h"
#include "support/pdf_text.h"
#include "support/test_files.h"
#include "ui/app/main_frame.h"
#include "ui/framework/print_job.h"
#include "ui/support/modal_script.h"

namespace nimbulon::testing {

inline bool IsStatusDialog(QWidget* w) { return w->objectName() == "d30722"; }

class SimoutWindowTest : public ::testing::Test, protected SituationWorld {
 protected:
  SimoutWindowTest() : m_printer(QPrinter::HighResolution) {
    m_printer.setOutputFileName(QString::fromStdString(Pdf()));
    // As the program's own printer starts.
    ApplyDefaultMargins(m_printer);
    m_main = std::make_unique<CMainFrame>();
    m_main->show();
    m_main->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
  }
  ~SimoutWindowTest() override { m_main.reset(); }

  std::string Pdf() const { return m_dir.File("printed.pdf"); }

  CTempDir m_dir;
  QPrinter m_printer;
  std::unique_ptr<CMainFrame> m_main;
};

}  // namespace nimbulon::testing
