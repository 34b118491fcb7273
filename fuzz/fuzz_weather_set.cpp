// Arbitrary bytes as a whole .wx file read by the weather set: a damaged
// file must end in the archive's format error; a file that loads must give
// a set whose records can all be selected, described, deleted, saved and
// read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/archive.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "../tests/support/fake_platform.h"

using namespace nimbulon;

namespace {

std::string Save(CNimbxDoc& doc) {
  CArchive ar;
  doc.Serialize(ar);
  return ar.TakeBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Answers nothing: every question is cancelled, every dialog closed.
  testing::CFakePlatform platform;
  CStationDoc stations(platform);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  CNimbxDoc doc(platform, stations);
  try {
    CArchive ar(bytes);
    doc.Serialize(ar);
  } catch (const CArchiveException&) {
    return 0;
  }

  std::vector<std::string> ids;
  for (auto item : doc.GetReports()) ids.push_back(item.key);
  for (auto item : doc.GetWindsAloft()) ids.push_back(item.key);
  for (const std::string& id : ids) {
    doc.SelectReport(id);
    std::string text;
    doc.GetReportText(text);
  }

  const std::string saved = Save(doc);
  CNimbxDoc again(platform, stations);
  CArchive ar(saved);
  again.Serialize(ar);  // must not throw: the program wrote it
  if (again.GetReports().GetCount() != doc.GetReports().GetCount() ||
      again.GetWindsAloft().GetCount() != doc.GetWindsAloft().GetCount()) {
    std::abort();
  }

  // Deleting every report frees each record once.
  for (const std::string& id : ids) {
    if (!doc.SelectReport(id)) doc.DeleteCurrent();
  }
  return 0;
}
