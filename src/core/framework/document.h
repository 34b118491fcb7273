#pragma once
// The document/view base: a document keeps its path, title, modified flag
// and its views; UpdateAllViews(hint) calls every view's OnUpdate(hint).
// Opening and saving go through here, with the usual file messages.

#include <string>
#include <vector>

#include "core/framework/file_io.h"

namespace nimbulon {

class CArchive;
class CDocument;
class CPlatformServices;

// What a document made of a command. The documents decide everything that
// can be decided without a screen; a few commands end in a window that
// only the desktop program can open.
enum class CommandResult {
  notHandled,           // not a command of this document
  handled,              // done
  openReportWindow,     // open a decoded-report window on this document
  openSituationDialog,  // run the situation dialog on this document
  openCheckWindow,      // show the check of this document's set
};

// What a view made of the input typed into it (CView::CommitTypedInput).
enum class TypedInput { none, stored, refused };

class CView {
 public:
  virtual ~CView();
  CDocument* GetDocument() const { return m_pDocument; }
  virtual void OnUpdate(int hint) = 0;
  // A form in add or edit mode stores what was typed into it, as its own
  // Add or Accept would: stored, or refused (a value's prompt was shown).
  // onlyIfTyped asks only a view the user actually typed into. Views that
  // hold no such input have none.
  virtual TypedInput CommitTypedInput(bool /*onlyIfTyped*/) { return TypedInput::none; }
  // Whether this view is a form that reports are typed into, and whether
  // the user typed into it since the add or edit began.
  virtual bool IsInputForm() const { return false; }
  virtual bool HasTypedInput() const { return false; }

 private:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};

class CDocument {
 public:
  explicit CDocument(CPlatformServices& platform);
  virtual ~CDocument();
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  CPlatformServices& Platform() const { return m_platform; }

  // Views
  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& GetViews() const { return m_views; }
  void UpdateAllViews(int hint);

  // Title (UTF-8 display text: a file's name as the file system spells
  // it), path, modified flag
  const std::string& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const std::string& title) { m_strTitle = title; }
  const std::string& GetPathName() const { return m_strPathName; }
  // Sets the path and takes the file name as title. addToRecent tells the
  // caller's recent-file list whether the path belongs there.
  virtual void SetPathName(const std::string& path, bool addToRecent = true);
  bool WantsRecentFileEntry() const { return m_bAddToRecent; }
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

  // Commands: whether this document handles the command at all
  // (HandlesCommand), whether it is enabled now, and running it.
  virtual bool HandlesCommand(unsigned /*id*/) const { return false; }
  virtual bool IsCommandEnabled(unsigned /*id*/) const { return false; }
  virtual CommandResult OnCommand(unsigned /*id*/) { return CommandResult::notHandled; }

  // The file's bytes, both ways.
  virtual void Serialize(CArchive& ar) = 0;
  // Empties the document before a load.
  virtual void DeleteContents() {}

  // The file filter and default extension of the Save As dialog.
  virtual std::string GetFileFilter() const { return {}; }
  virtual std::string GetDefaultExtension() const { return {}; }

  // Reads the file. On failure shows the message for it and returns false;
  // the document is then empty.
  bool OnOpenDocument(const std::string& path);
  // Writes the file safely (temporary file, then rename). On failure shows
  // the message and keeps the document modified.
  bool OnSaveDocument(const std::string& path);
  // Save As when path is empty (asking for one), else Save to that path;
  // the document takes the new path on success.
  bool DoSave(const std::string& path);
  // File Save: Save As for a document without a path, else Save.
  bool DoFileSave();
  // Asks "Save Changes to %1?" for a modified document. False when the
  // user cancels or the save fails, so the closing stops.
  virtual bool SaveModified();

  // The message that reports a failed open or save of this path; maxBytes
  // is the limit a file too large to read went past.
  static std::string FileErrorMessage(FileError error, const std::string& path, bool saving,
                                      std::uint64_t maxBytes = kMaxBinaryFileBytes);

 private:
  CPlatformServices& m_platform;
  std::vector<CView*> m_views;
  std::string m_strTitle;
  std::string m_strPathName;
  bool m_bModified = false;
  bool m_bAddToRecent = true;
};

}  // namespace nimbulon
