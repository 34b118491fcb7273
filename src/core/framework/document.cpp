/*
 * Ties a document to its views and carries it to and from its file. Views are not owned: each side
 * clears the other's pointer when it goes, so either may be destroyed first. Loading and saving
 * both run through Serialize, and a failure there or in the file code ends as one message box and
 * a false result. DoFileSave picks the path, DoSave asks for one if needed and OnSaveDocument
 * writes; SaveModified relies on that chain's result to tell whether closing may go on.
 */
#include "core/framework/document.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "core/framework/archive.h"
#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"

namespace nimbulon {

CView::~CView() {
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

CDocument::CDocument(CPlatformServices& platform) : m_platform(platform) {}

CDocument::~CDocument() {
  // Without this, a view that outlives the document would call RemoveView on a destroyed object
  // from its own destructor.
  for (CView* view : m_views) view->m_pDocument = nullptr;
}

void CDocument::AddView(CView* view) {
  if (view->m_pDocument == this) return;
  // A view belongs to one document at a time. The old one lets go first, because RemoveView sets
  // the pointer to null and would undo the assignment below.
  if (view->m_pDocument != nullptr) view->m_pDocument->RemoveView(view);
  m_views.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(int hint) {
  // A view may close itself while it updates, so walk a copy and skip the
  // views that left meanwhile.
  const std::vector<CView*> views = m_views;
  for (CView* view : views) {
    // Only the pointer is compared, so a view destroyed during the walk is not touched. A view
    // added meanwhile waits for the next update.
    if (std::find(m_views.begin(), m_views.end(), view) != m_views.end()) view->OnUpdate(hint);
  }
}

void CDocument::SetPathName(const std::string& path, bool addToRecent) {
  m_strPathName = path;
  m_bAddToRecent = addToRecent;
  SetTitle(std::filesystem::path(path).filename().string());
}

std::string CDocument::FileErrorMessage(FileError error, const std::string& path, bool saving,
                                        std::uint64_t maxBytes) {
  switch (error) {
    case FileError::notFound:
      return FormatMessage1(LoadMessage(IDP_FILE_NOT_FOUND), path);
    case FileError::diskFull:
      return LoadMessage(IDP_FILE_DISK_FULL);
    case FileError::accessDenied:
      return FormatMessage1(LoadMessage(saving ? IDP_FILE_ACCESS_WRITE : IDP_FILE_SHARING_READ), path);
    case FileError::ioError:
      return FormatMessage1(LoadMessage(saving ? IDP_FILE_GENERIC_WRITE : IDP_FILE_GENERIC_READ), path);
    case FileError::tooLarge:
      // The shift turns bytes into whole mebibytes: 16777216 becomes 16, and a fraction is
      // dropped.
      return FormatMessage2(LoadMessage(IDS_FILE_TOO_LARGE), path, std::to_string(maxBytes >> 20));
    case FileError::none:
    case FileError::other:
      break;
  }
  return LoadMessage(saving ? IDP_FAILED_TO_SAVE_DOC : IDP_FAILED_TO_OPEN_DOC);
}

bool CDocument::OnOpenDocument(const std::string& path) {
  // An allocation failure anywhere in the read or the load is one message,
  // never an abort.
  unsigned failure = 0;
  FileError error = FileError::none;
  // What a save of this file killed midway left beside it goes first.
  RemoveStaleSaves(path);
  // Read as it is loaded: a large file is never held whole.
  CFileReader file;
  try {
    error = file.Open(path);
    // The old contents go even when the open failed, and before Serialize, so that a load starts
    // from an empty document.
    DeleteContents();
    if (error == FileError::none) {
      CArchive ar(file);
      Serialize(ar);
    }
  } catch (const CArchiveException&) {
    // The file's own failure on the way is what ended it.
    error = file.Error();
    if (error == FileError::none) failure = IDP_FAILED_INVALID_FORMAT;
  } catch (const std::bad_alloc&) {
    failure = IDP_FAILED_MEMORY_ALLOC;
  }
  if (error != FileError::none) {
    // An exception may have left the document half loaded; it is emptied before the message
    // appears.
    DeleteContents();
    m_platform.MessageBox(FileErrorMessage(error, path, false), MsgIcon::exclamation, MsgButtons::ok);
    return false;
  }
  if (failure != 0) {
    DeleteContents();
    m_platform.MessageBox(LoadMessage(failure), MsgIcon::exclamation, MsgButtons::ok);
    return false;
  }
  // This comes after Serialize, so a flag set during the load does not last. The path and title
  // are left to SetPathName.
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
  unsigned failure = 0;
  FileError error = FileError::none;
  try {
    CArchive ar;
    // The whole document is serialized in memory before the file is written, so an exception here
    // leaves the file on disk as it was.
    Serialize(ar);
    error = WriteFileSafely(path, ar.GetBytes());
  } catch (const CArchiveException&) {
    failure = IDP_FAILED_TO_SAVE_DOC;
  } catch (const std::bad_alloc&) {
    failure = IDP_FAILED_MEMORY_ALLOC;
  }
  if (failure != 0) {
    m_platform.MessageBox(LoadMessage(failure), MsgIcon::exclamation, MsgButtons::ok);
    return false;
  }
  if (error != FileError::none) {
    m_platform.MessageBox(FileErrorMessage(error, path, true), MsgIcon::exclamation, MsgButtons::ok);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

bool CDocument::DoSave(const std::string& path) {
  std::string target = path;
  if (target.empty()) {
    std::string suggested = m_strPathName;
    if (suggested.empty()) {
      suggested = m_strTitle;
      const std::string ext = GetDefaultExtension();
      // A title with a dot anywhere counts as having its extension: with ".txt", "Report" becomes
      // "Report.txt" while "v1.2" stays.
      if (!ext.empty() && suggested.find('.') == std::string::npos) suggested += ext;
    }
    auto chosen = m_platform.ChooseFileToSave(GetFileFilter(), suggested);
    if (!chosen || chosen->empty()) return false;
    target = *chosen;
  }
  if (!OnSaveDocument(target)) return false;
  // The path changes only after the write succeeded, so a failed Save As keeps the old one.
  // Passing the flag on keeps the default argument from resetting it to true.
  SetPathName(target, m_bAddToRecent);
  return true;
}

bool CDocument::DoFileSave() {
  if (m_strPathName.empty()) return DoSave({});
  // A read-only file is saved elsewhere, as the user then expects.
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(fs::path(m_strPathName), ec);
  // Mode 0444 has no write bit and leads to Save As; 0644 is saved in place. WriteFileSafely
  // refuses the same files. One that no longer exists is written anew under its path.
  if (!ec && fs::exists(st) &&
      (st.permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
          fs::perms::none) {
    return DoSave({});
  }
  return DoSave(m_strPathName);
}

bool CDocument::SaveModified() {
  if (!IsModified()) return true;
  const std::string& name = m_strPathName.empty() ? m_strTitle : m_strPathName;
  switch (m_platform.MessageBox(FormatMessage1(LoadMessage(IDP_ASK_TO_SAVE), name), MsgIcon::question,
                                MsgButtons::yesNoCancel)) {
    case MsgAnswer::yes:
      // Cancelling the file dialog also returns false here, so the changes are not lost by
      // closing.
      return DoFileSave();
    case MsgAnswer::no:
      return true;
    default:
      return false;
  }
}

}  // namespace nimbulon
