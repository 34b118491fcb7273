// The report window and the three-station printout: what they show, what
// they print and how a print job ends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMarginsF>
#include <QMdiArea>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "core/framework/cp1252.h"
#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "core/weather/print_text.h"
#include "ui/framework/print_job.h"
#include "ui/framework/print_preview.h"
#include "ui/support/simout_fixture.h"
#include "ui/weather/report_view.h"
#include "ui/weather/wx_print_view.h"

namespace nimbulon {
namespace {

using testing::CModalScript;
using testing::AcceptPrintDialog;
using testing::IsStatusDialog;
using testing::PdfPages;

// The frames a test opens share the fixture's m_doc and m_printer, so selecting or deleting a
// report through the document has to reach each open window, and File Print writes to the PDF that
// the test then reads back.
class ReportWindow : public testing::SimoutWindowTest {
 protected:
  // Each call makes another frame on the same document and hands it to the main window. The tests
  // use the returned pointer but never delete it, and it must not be used once the window is
  // closed.
  CReportFrame* Open() {
    auto* frame = new CReportFrame(m_doc, &m_printer);
    m_main->AddDocFrame(frame);
    return frame;
  }
  static QString Text(CReportFrame* f) { return f->View()->toPlainText(); }
};

TEST_F(ReportWindow, FollowsTheCurrentReportOfTheSet) {
  m_doc.SelectReport("KSEA");
  CReportFrame* f = Open();
  CReportFrame* second = Open();
  EXPECT_EQ(f->MenuId(), kMenuMain);
  EXPECT_TRUE(Text(f).startsWith("Weather report for : KSEA - SEATTLE TACOMA INTL\n")) << Text(f).toStdString();
  // Line ends in the view are bare line feeds, which is also why the startsWith check above can
  // end in "\n".
  EXPECT_FALSE(Text(f).contains('\r'));

  m_doc.SelectReport("KBFI");
  EXPECT_TRUE(Text(f).startsWith("Weather report for : KBFI")) << Text(f).toStdString();
  EXPECT_EQ(Text(second), Text(f));
  // Find selects another station; the windows follow.
  m_platform.searchAnswers = {{true, "KXXX", 0}};
  // The search answer has to be queued before this command runs, because the command takes the
  // station to select from it instead of showing a search window.
  m_doc.OnCommand(ID_WEATHER_FIND);
  EXPECT_TRUE(Text(f).startsWith("Weather report for : KXXX")) << Text(f).toStdString();
  // Deleting the current report empties them.
  m_doc.DeleteCurrent();
  EXPECT_EQ(Text(f), "");
  EXPECT_EQ(Text(second), "");
  // Clearing the flag after the deletion makes the last check speak only for SelectReport:
  // choosing a report must not mark the set as modified.
  m_doc.SetModifiedFlag(false);
  m_doc.SelectReport("KSEA");
  EXPECT_FALSE(Text(f).isEmpty());
  EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ReportWindow, TheTextCanBeSelectedAndCopiedButNotChanged) {
  m_doc.SelectReport("KSEA");
  CReportFrame* f = Open();
  const QString before = Text(f);
  f->View()->setFocus();
  // Letters, Delete and Backspace are each a different way to change an editable text, so all
  // three are tried before the text is compared with the copy taken above.
  QTest::keyClicks(f->View(), "typed");
  QTest::keyClick(f->View(), Qt::Key_Delete);
  QTest::keyClick(f->View(), Qt::Key_Backspace);
  EXPECT_EQ(Text(f), before);
  EXPECT_FALSE(m_doc.IsModified());

  QTest::keyClick(f->View(), Qt::Key_A, Qt::ControlModifier);
  // The enabled states are only as fresh as the last update, so this has to follow the Ctrl+A that
  // makes the selection and come before the actions are looked at.
  m_main->UpdateCommandUI();
  EXPECT_TRUE(m_main->Action(ID_EDIT_COPY)->isEnabled());
  EXPECT_FALSE(m_main->Action(ID_EDIT_CUT)->isEnabled());
  EXPECT_FALSE(m_main->Action(ID_EDIT_PASTE)->isEnabled());
  m_main->RunCommand(ID_EDIT_COPY);
  EXPECT_EQ(QApplication::clipboard()->text(), before);
  m_main->RunCommand(ID_EDIT_PASTE);
  EXPECT_EQ(Text(f), before);
}

TEST_F(ReportWindow, FilePrintPrintsTheTextOfTheWindow) {
  m_doc.SelectReport("KSEA");
  Open();
  m_main->UpdateCommandUI();
  ASSERT_TRUE(m_main->Action(ID_FILE_PRINT)->isEnabled());
  {
    CModalScript script;
    // The script must be in place before the command, since the modal dialogs open inside
    // RunCommand. Ignoring the status dialog keeps it from using up the step meant for the print
    // dialog.
    script.Ignore(IsStatusDialog).Then(AcceptPrintDialog);
    m_main->RunCommand(ID_FILE_PRINT);
  }
  EXPECT_EQ(m_printer.docName(), "Nimbulon Report");
  const auto pages = PdfPages(Pdf());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Weather report for : KSEA - SEATTLE TACOMA INTL"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("Temperature :"), std::string::npos) << pages[0];

  // Without a report window the set disables Print.
  m_main->MdiArea()->closeAllSubWindows();
  // Closing a window can leave part of its teardown to the event loop. Running the events first
  // means the command update no longer finds a report window.
  testing::FlushEvents();
  m_main->UpdateCommandUI();
  EXPECT_FALSE(m_main->Action(ID_FILE_PRINT)->isEnabled());
}

// File Print Preview shows the pages that Print prints, one or two at a
// time as the "PreviewPages" setting says, keeps a change of it, and
// prints from its Print button.
TEST_F(ReportWindow, PrintPreviewShowsThePagesThatPrint) {
  // A7 paper is only 74 by 105 mm, so a single report runs to two pages or more. The Next button
  // and the two-page view need that.
  m_printer.setPageSize(QPageSize(QPageSize::A7));
  m_doc.SelectReport("KSEA");
  Open();
  m_main->UpdateCommandUI();
  ASSERT_TRUE(m_main->Action(ID_FILE_PRINT_PREVIEW)->isEnabled());
  int previewed = 0;
  {
    CModalScript script;
    script.Ignore(IsStatusDialog)
        .Then([&previewed](QWidget* w) {
          auto* preview = qobject_cast<CPrintPreviewDlg*>(w);
          // A fatal assertion inside a lambda leaves only the lambda, not the test, so the checks
          // after RunCommand still run.
          ASSERT_NE(preview, nullptr) << w->metaObject()->className();
          EXPECT_EQ(preview->PagesShown(), 1) << "no setting: one page";
          // The count is kept outside the lambda because the preview has closed by the time the
          // printed pages are counted.
          previewed = preview->PageCount();
          EXPECT_FALSE(preview->Button("previewPrev")->isEnabled());
          preview->Button("previewNext")->click();
          EXPECT_EQ(preview->CurrentPage(), 2);
          preview->Button("previewOnePageTwoPages")->click();
          EXPECT_EQ(preview->PagesShown(), 2);
          // The button names the layout it would switch to, so with two pages shown it reads "One
          // Page". The ampersand marks the shortcut letter.
          EXPECT_EQ(preview->Button("previewOnePageTwoPages")->text(), "&One Page");
          preview->Button("previewPrint")->click();
        })
        .Then(AcceptPrintDialog);
    m_main->RunCommand(ID_FILE_PRINT_PREVIEW);
  }
  EXPECT_GE(previewed, 2);
  EXPECT_EQ(PdfPages(Pdf()).size(), std::size_t(previewed)) << "what is previewed is what prints";
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  // The value is stored as text, hence "2" and not 2.
  EXPECT_EQ((m_platform.settings[{"Settings", "PreviewPages"}]), "2");

  // The next preview opens with two pages; Close prints nothing.
  std::filesystem::remove(Pdf());
  {
    CModalScript script;
    script.Then([](QWidget* w) {
      auto* preview = qobject_cast<CPrintPreviewDlg*>(w);
      ASSERT_NE(preview, nullptr);
      EXPECT_EQ(preview->PagesShown(), 2);
      preview->Button("previewClose")->click();
    });
    m_main->RunCommand(ID_FILE_PRINT_PREVIEW);
  }
  // The earlier PDF was removed before this preview, so a file here could only come from a job
  // started by Close.
  EXPECT_FALSE(std::filesystem::exists(Pdf()));
}

TEST(PrintMargins, TheDefaultLeavesAtLeastTenMillimetres) {
  QPrinter printer(QPrinter::HighResolution);
  // The order is left, top, right, bottom. Each side becomes the larger of its own value and 10
  // mm, so 3, 25, 3, 3 turns into 10, 25, 10, 10.
  printer.setPageMargins(QMarginsF(3, 25, 3, 3), QPageLayout::Millimeter);
  ApplyDefaultMargins(printer);
  EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(10, 25, 10, 10))
      << "wider margins stay";
}

class ThreeStationPrintout : public testing::SimoutWindowTest {
 protected:
  // A5 across: as wide as A4, so no line is cut at the right, and short,
  // so the three reports need two pages.
  void ShortPages() {
    m_printer.setPageSize(QPageSize(QPageSize::A5));
    m_printer.setPageOrientation(QPageLayout::Landscape);
  }

  // SetStations takes the en-route station before the departure, while this helper takes
  // departure, en-route, arrival in the order they print. All are strings, so the compiler would
  // not notice a swap.
  PrintResult Print(const std::string& dep, const std::string& enr, const std::string& arr) {
    CWxPrintView view;
    view.SetStations(&m_doc, "KOLM", enr, dep, arr);
    return view.PrintReports(m_printer, m_main.get());
  }
  // Every printed line of every page, in order, without the blank ones.
  static std::vector<std::string> Lines(const std::vector<std::string>& pages) {
    std::vector<std::string> lines;
    for (const std::string& page : pages) {
      std::size_t start = 0;
      // Only text that ends in a line feed counts as a line. Trailing blanks go before the empty
      // check, so "A  \n  \nB\n" gives "A" and "B".
      for (std::size_t nl; (nl = page.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = page.substr(start, nl - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) lines.push_back(line);
      }
    }
    return lines;
  }
};

TEST_F(ThreeStationPrintout, GoesOnToFurtherPagesInOrder) {
  ShortPages();
  CModalScript script;
  script.Ignore(IsStatusDialog).Then(AcceptPrintDialog);
  ASSERT_EQ(Print("KSEA", "KXXX", "KBFI"), PrintResult::printed);
  const auto pages = PdfPages(Pdf());
  ASSERT_GE(pages.size(), 2u);
  const auto lines = Lines(pages);
  const std::string dashes(85, '-');
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "Weather report for : KSEA - SEATTLE TACOMA INTL");
  // Every line of the text is there, none dropped at a page's end.
  std::string text = BuildReportsPrintText(m_doc, "KSEA", "KXXX", "KBFI");
  std::size_t expected = 0;
  // The comparison adds 1 for a line with text and 0 for an empty one, to match Lines, which
  // leaves blank lines out.
  for (const std::string& line : SplitPrintLines(text)) expected += !line.empty();
  EXPECT_EQ(lines.size(), expected);
  const auto sep = std::find(lines.begin(), lines.end(), dashes);
  ASSERT_NE(sep, lines.end());
  EXPECT_EQ(*(sep + 1), "Weather report for : KXXX -");
  // The search starts one past the first separator; starting at it would find the same line again.
  const auto second = std::find(sep + 1, lines.end(), dashes);
  ASSERT_NE(second, lines.end());
  EXPECT_EQ(*(second + 1), "Weather report for : KBFI - BOEING FIELD");
  // The three selections leave the arrival's report current.
  EXPECT_EQ(m_doc.GetCurrentReport()->m_strStation, "KBFI");
}

TEST_F(ThreeStationPrintout, ThePageRangeOfTheDialogIsHonoured) {
  ShortPages();
  {
    CModalScript script;
    script.Ignore(IsStatusDialog).Then(AcceptPrintDialog);
    ASSERT_EQ(Print("KSEA", "KXXX", "KBFI"), PrintResult::printed);
  }
  const auto all = PdfPages(Pdf());
  ASSERT_GE(all.size(), 2u);
  std::filesystem::remove(Pdf());
  m_printer.setPrintRange(QPrinter::PageRange);
  // Printer pages count from 1 and the vector from 0, so page 2 is compared with all[1]. The full
  // job has to run first, because the range stays set on the shared printer.
  m_printer.setFromTo(2, 2);
  {
    CModalScript script;
    script.Ignore(IsStatusDialog).Then(AcceptPrintDialog);
    ASSERT_EQ(Print("KSEA", "KXXX", "KBFI"), PrintResult::printed);
  }
  const auto second = PdfPages(Pdf());
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0], all[1]);
}

// A range that starts after the last page starts and ends a job that
// prints nothing, and selects none of the three reports.
TEST_F(ThreeStationPrintout, ARangeAfterTheLastPageSelectsNothing) {
  ShortPages();
  // KPAE is a station without a report. It is selected before the view is attached, so whatever
  // the view records comes from the print job alone.
  m_doc.SelectReport("KPAE");
  testing::CCurrentReportView view;
  m_doc.AddView(&view);
  m_printer.setPrintRange(QPrinter::PageRange);
  m_printer.setFromTo(3, 4);
  {
    CModalScript script;
    script.Ignore(IsStatusDialog).Then(AcceptPrintDialog);
    EXPECT_EQ(Print("KSEA", "KXXX", "KBFI"), PrintResult::printed);
  }
  // The view is a local object that the document knows by pointer, so it is detached before it
  // goes out of scope.
  m_doc.RemoveView(&view);
  EXPECT_TRUE(testing::PdfWords(Pdf()).words.empty());
  EXPECT_TRUE(view.seen.empty()) << "no report was selected";
  // No current report while KPAE is still the current station is exactly the state from before the
  // job.
  EXPECT_EQ(m_doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(m_stations.GetCurrentStation(), m_stations.GetStations().Lookup("KPAE"));
}

// Both printouts break long lines as the page needs them: every printed
// character lies inside the printable area, 10 mm from each edge, and none
// of the text is lost at the edge.
TEST_F(ThreeStationPrintout, NoCharacterIsPrintedOutsideThePage) {
  m_printer.setPageSize(QPageSize(QPageSize::A6));
  m_doc.SelectReport("KSEA");
  struct Printout {
    const char* name;
    std::function<std::string()> text;
    std::function<void()> print;
  };
  const Printout printouts[] = {
      {"three stations", [this] { return ReportsPrintText(m_doc, "KSEA", "KXXX", "KBFI"); },
       [this] { Print("KSEA", "KXXX", "KBFI"); }},
      {"report window",
       [this] {
         std::string text;
         // The text function runs before the print function and selects KBFI, so the window opened
         // for printing shows the same report that the expected text was taken from.
         m_doc.SelectReport("KBFI");
         m_doc.GetReportWindowText(text);
         return text;
       },
       [this] {
         auto* frame = new CReportFrame(m_doc, &m_printer);
         m_main->AddDocFrame(frame);
         m_main->RunCommand(ID_FILE_PRINT);
         frame->close();
       }},
  };
  // PDF positions are in points, 72 to the inch: 10 mm / 25.4 * 72 is about 28.35. The checks
  // below allow half a point for rounding.
  constexpr double kMargin = 10.0 / 25.4 * 72.0;
  for (const Printout& p : printouts) {
    std::filesystem::remove(Pdf());
    const std::string text = Cp1252ToUtf8(p.text());
    {
      CModalScript script;
      script.Ignore(IsStatusDialog).Then(AcceptPrintDialog);
      p.print();
    }
    const testing::PdfLayout pdf = testing::PdfWords(Pdf());
    ASSERT_FALSE(pdf.words.empty()) << p.name;
    std::string printed;
    for (const testing::PdfWord& w : pdf.words) {
      EXPECT_GE(w.xMin, kMargin - 0.5) << p.name << ": " << w.text;
      EXPECT_LE(w.xMax, pdf.width - kMargin + 0.5) << p.name << ": " << w.text;
      EXPECT_GE(w.yMin, kMargin - 0.5) << p.name << ": " << w.text;
      EXPECT_LE(w.yMax, pdf.height - kMargin + 0.5) << p.name << ": " << w.text;
      printed += w.text;
    }
    std::string expected;
    // The PDF words carry no blanks or line ends and are joined without any, so the expected text
    // drops them too. The comparison then holds wherever a line was broken, but still shows a
    // lost, repeated or misplaced character.
    for (char c : text) {
      if (c != ' ' && c != '\r' && c != '\n') expected += c;
    }
    EXPECT_EQ(printed, expected) << p.name;
  }
}

TEST_F(ThreeStationPrintout, MissingReportsAndJobsThatNeverStart) {
  m_doc.SelectReport("KBFI");
  {
    CModalScript script;
    script.Reject();
    EXPECT_EQ(Print("KSEA", "KPAE", "KSEA"), PrintResult::cancelledInDialog);
  }
  EXPECT_FALSE(std::filesystem::exists(Pdf()));
  EXPECT_EQ(m_doc.GetCurrentReport()->m_strStation, "KBFI") << "nothing selected";

  // The folder does not exist, so the job fails only after the print dialog was accepted. That is
  // why the script accepts the dialog first and then answers the message box.
  m_printer.setOutputFileName(QString::fromStdString(m_dir.File("no/such/folder/x.pdf")));
  {
    CModalScript script;
    script.Then(AcceptPrintDialog).Answer(QMessageBox::Ok);
    EXPECT_EQ(Print("KSEA", "KPAE", "KSEA"), PrintResult::notStarted);
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.texts[0], "Could not start print job.");
    EXPECT_EQ(script.titles[0], "Nimbx Windows Application");
  }
  // Reports are selected only once a job is under way, so neither the cancelled nor the failed
  // attempt has moved the selection from KBFI.
  EXPECT_EQ(m_doc.GetCurrentReport()->m_strStation, "KBFI");

  m_printer.setOutputFileName(QString::fromStdString(Pdf()));
  {
    CModalScript script;
    script.Ignore(IsStatusDialog).Then(AcceptPrintDialog);
    EXPECT_EQ(Print("", "", ""), PrintResult::printed);
  }
  const auto lines = Lines(PdfPages(Pdf()));
  const std::string dashes(85, '-');
  // The en-route's missing report shares its line with the separator; the
  // line is too long for the page and breaks at its blank.
  EXPECT_EQ(lines, (std::vector<std::string>{": No Report Avalaible", dashes, "No Report", "Avalaible" + dashes,
                                             "No Report Avalaible"}));
  EXPECT_EQ(m_doc.GetCurrentReport(), nullptr);
}

TEST_F(ThreeStationPrintout, CancelInTheStatusDialogAbortsTheJob) {
  ShortPages();
  // Cancel is pressed as soon as the status dialog shows.
  std::function<void()> cancelWhenShown = [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (IsStatusDialog(w) && w->isVisible()) {
        w->findChild<QPushButton*>()->click();
        return;
      }
    }
    QTimer::singleShot(0, cancelWhenShown);
  };
  CModalScript script;
  script.Ignore(IsStatusDialog).Then([&](QWidget* w) {
    // The polling is queued before the dialog is accepted, since the status dialog appears only
    // afterwards, inside the same blocking Print call.
    QTimer::singleShot(0, cancelWhenShown);
    AcceptPrintDialog(w);
  });
  EXPECT_EQ(Print("KSEA", "KXXX", "KBFI"), PrintResult::aborted);
  // An aborted job must also take its status dialog down; a modal window left open would block the
  // main window.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace nimbulon
