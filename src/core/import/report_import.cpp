#include "core/import/report_import.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/forecast/forecast_import.h"
#include "core/framework/prefetch.h"
#include "core/framework/text_line_reader.h"
#include "core/framework/utc_time.h"
#include "core/import/report_decoder.h"

namespace nimbulon {
namespace {

// A file smaller than this is decoded on the calling thread: starting
// threads would cost more than they save.
constexpr std::uint64_t kParallelBytes = std::uint64_t{1} << 20;
// A batch is this many lines, or fewer when their text reaches kBatchBytes:
// short enough that the records the batches hold in all stay few (each
// batch keeps a record per line).
constexpr std::size_t kBatchLines = 512;
constexpr std::size_t kBatchBytes = std::size_t{1} << 18;
// A record whose report text grew past this (a long line) gives the memory
// back before it is decoded into again, so that the records the batches
// keep stay small whatever the file holds.
constexpr std::size_t kKeptReportCapacity = 4096;

// The observation time of each station an import stored, by station.
using CNewestReports = std::unordered_map<std::string, ObservationTime>;

// Lines of the file taken together, and what decoding made of them. The
// records are kept from batch to batch: a report that a later one replaces
// in the table comes back here and is decoded into again, so that a long
// import allocates per station rather than per line, and storing a line
// moves pointers only.
class CLineBatch {
 public:
  CLineBatch(std::size_t maxLines, bool observationTimes)
      : m_maxLines(maxLines), m_records(maxLines), m_accepted(maxLines), m_keyEnds(maxLines), m_hashes(maxLines) {
    m_lines.reserve(maxLines);
    m_positions.reserve(maxLines);
    if (observationTimes) m_times.resize(maxLines);
  }

  // The next lines of the reader, through the framing when the source has
  // one; false when it had none left.
  bool Fill(CTextLineReader& reader, CReportFraming* framing) {
    m_text.clear();
    m_lines.clear();
    m_positions.clear();
    m_dates.clear();
    std::string_view line;
    if (framing == nullptr) {
      while (m_lines.size() < m_maxLines && m_text.size() < kBatchBytes && reader.ReadLine(line)) {
        Add(line, reader.LineTooLong(), reader.Position());
      }
      return !m_lines.empty();
    }
    // The framing that picks forecasts out of a plain source is asked
    // about a line only when it might be one; the rest go straight in.
    const auto* const forecasts = dynamic_cast<const CForecastFraming*>(framing);
    while (m_lines.size() < m_maxLines && m_text.size() < kBatchBytes) {
      std::string_view report;
      std::int64_t date = kNoFramedDate;
      if (!reader.ReadLine(line)) {
        if (framing->Finish(report, date)) AddFramed(report, false, reader.Position(), date);
        break;
      }
      if (forecasts != nullptr && !reader.LineTooLong() && forecasts->PassesAsReport(line)) {
        AddFramed(line, false, reader.Position(), kNoFramedDate);
      } else if (reader.LineTooLong()) {
        AddFramed(line, true, reader.Position(), kNoFramedDate);
      } else if (framing->Frame(line, report, date) == CReportFraming::Role::report) {
        AddFramed(report, false, reader.Position(), date);
      }
    }
    return !m_lines.empty();
  }

  // Touches the batch's own lines and records only, so batches decode on
  // any thread. What a decoder throws is kept for Apply, with the lines
  // decoded before it.
  void Decode(ReportLineDecoder decode, bool observationTimes) {
    m_decoded = 0;
    m_error = nullptr;
    m_keys.clear();
    try {
      for (; m_decoded < m_lines.size(); ++m_decoded) {
        const std::size_t i = m_decoded;
        PrefetchRecords(i);
        m_accepted[i] = 0;
        m_keyEnds[i] = m_keys.size();
        if (m_lines[i].tooLong) continue;
        std::unique_ptr<CSAData>& record = m_records[i];
        if (record == nullptr) {
          record = std::make_unique<CSAData>();
        } else {
          // A report that came back from the table; one of a long line
          // gives its memory back first.
          if (record->m_strReport.capacity() > kKeptReportCapacity) std::string().swap(record->m_strReport);
          *record = CSAData();
        }
        m_accepted[i] = decode(Text(i), *record) ? 1 : 0;
        // The keys side by side, for the thread that stores them to read
        // in order rather than from each record where it lies.
        if (m_accepted[i] != 0) {
          m_keys.append(record->m_strStation);
          m_keyEnds[i] = m_keys.size();
          m_hashes[i] = CKeyedMap<CSAData>::KeyHash(record->m_strStation);
          if (observationTimes) m_times[i] = ObservationTimeOf(Text(i), Date(i));
        }
      }
    } catch (...) {
      m_error = std::current_exception();
    }
  }

  // Stores the decoded lines in file order, as one pass over them would;
  // a decoder's failure is thrown at the line where it happened. newest
  // holds the observation time of each station stored so far when the
  // newest report wins.
  void Apply(CKeyedMap<CSAData>& reports, ImportCounts& counts, CImportProgress& progress,
             const ReportSource& source, CNewestReports* newest) {
    // Looked at once: the table's stores could, for all the compiler knows,
    // change the source.
    const std::function<bool(const CSAData&)>* const keep = source.keep ? &source.keep : nullptr;
    for (std::size_t i = 0; i < m_decoded; ++i) {
      // The table is far larger than the cache of this thread: where each
      // station goes is asked for a few lines before its turn.
      if (i + kSlotAhead < m_decoded && m_accepted[i + kSlotAhead] != 0) reports.PrefetchHashed(m_hashes[i + kSlotAhead]);
      if (i + kEntryAhead < m_decoded && m_accepted[i + kEntryAhead] != 0) {
        reports.PrefetchHashed(m_hashes[i + kEntryAhead], true);
      }
      progress.Update(m_positions[i]);
      if (m_accepted[i] == 0) {
        ++counts.unknownFormat;
        continue;
      }
      std::unique_ptr<CSAData>& record = m_records[i];
      if (keep != nullptr && !(*keep)(*record)) continue;
      if (newest != nullptr) {
        const auto [stored, first] = newest->try_emplace(std::string(Station(i)), m_times[i]);
        if (!first) {
          // An older report than the one stored is a duplicate that stays out.
          if (IsOlderObservation(m_times[i], stored->second)) {
            ++counts.duplicateLocations;
            continue;
          }
          stored->second = m_times[i];
        }
      }
      record = reports.SetAt(Station(i), m_hashes[i], std::move(record));
      if (record != nullptr) {
        ++counts.duplicateLocations;
      } else {
        ++counts.newLocations;
      }
    }
    if (m_error) std::rethrow_exception(m_error);
  }

  std::size_t Lines() const { return m_lines.size(); }

  // Frees the records the batch keeps.
  void ReleaseRecords() {
    for (std::unique_ptr<CSAData>& record : m_records) record.reset();
  }

  // Set by the thread that decoded the batch, under the pipeline's mutex.
  bool decoded = false;

 private:
  struct Line {
    std::size_t end;  // in m_text
    bool tooLong;
  };

  // How many lines ahead the storing asks for a station's index slot, and
  // then for its entry.
  static constexpr std::size_t kSlotAhead = 12;
  static constexpr std::size_t kEntryAhead = 6;
  // How far ahead filling asks for the text's memory, in bytes, and for
  // the lists' in lines.
  static constexpr std::size_t kWriteAhead = 1024;
  static constexpr std::size_t kLinesAhead = 16;

  // A record that came back from the table was last touched long ago, on
  // another thread: it is asked for a few lines before it is decoded into,
  // and its report text a little later, once the record is there.
  void PrefetchRecords(std::size_t i) const {
    if (i + 4 < m_lines.size()) {
      if (const CSAData* ahead = m_records[i + 4].get()) {
        PrefetchMemory(ahead);
        PrefetchMemory(reinterpret_cast<const char*>(ahead) + 64);
      }
    }
    if (i + 2 < m_lines.size()) {
      if (const CSAData* ahead = m_records[i + 2].get()) PrefetchMemory(ahead->m_strReport.data());
    }
  }

  // A batch is filled over what decoders on other processors read last:
  // its memory is asked for, ready to be written, a little ahead.
  void Add(std::string_view text, bool tooLong, std::uint64_t position) {
    if (m_text.size() + kWriteAhead < m_text.capacity()) PrefetchForWrite(m_text.data() + m_text.size() + kWriteAhead);
    if (const std::size_t ahead = m_lines.size() + kLinesAhead; ahead < m_lines.capacity()) {
      PrefetchForWrite(m_lines.data() + ahead);
      PrefetchForWrite(m_positions.data() + ahead);
    }
    m_text.append(text);
    m_lines.push_back(Line{m_text.size(), tooLong});
    m_positions.push_back(position);
  }
  void AddFramed(std::string_view text, bool tooLong, std::uint64_t position, std::int64_t date) {
    if (const std::size_t ahead = m_dates.size() + kLinesAhead; ahead < m_dates.capacity()) {
      PrefetchForWrite(m_dates.data() + ahead);
    }
    Add(text, tooLong, position);
    m_dates.push_back(date);
  }

  std::int64_t Date(std::size_t i) const { return m_dates.empty() ? kNoFramedDate : m_dates[i]; }

  std::string_view Station(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : m_keyEnds[i - 1];
    return std::string_view(m_keys).substr(begin, m_keyEnds[i] - begin);
  }

  std::string_view Text(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : m_lines[i - 1].end;
    return std::string_view(m_text).substr(begin, m_lines[i].end - begin);
  }

  std::size_t m_maxLines;
  std::string m_text;
  std::vector<Line> m_lines;
  // The reader's position after each line, apart from the rest: the thread
  // that stores the lines reads these and little else of what others wrote.
  std::vector<std::uint64_t> m_positions;
  std::vector<std::int64_t> m_dates;  // the framing's date of each line; empty without a framing
  std::vector<ObservationTime> m_times;  // of the accepted lines, when the newest report wins
  std::vector<std::unique_ptr<CSAData>> m_records;
  std::vector<unsigned char> m_accepted;
  std::string m_keys;                   // the stations of the accepted lines, end to end
  std::vector<std::size_t> m_keyEnds;  // where each line's station ends in m_keys
  // The table's hash of each accepted line's station, worked out by the
  // decoder: the storing thread has the least time per line.
  std::vector<std::uint32_t> m_hashes;
  std::size_t m_decoded = 0;  // lines decoded, all of them unless a decoder threw
  std::exception_ptr m_error;
};

// The threads of a large import: one reads the file into batches, the
// decoders decode them in any order, and the calling thread takes them back
// in file order to store them and hands them back for reading into again.
class CImportPipeline {
 public:
  CImportPipeline(CTextLineReader& reader, const ReportSource& source, unsigned decoders, std::size_t batchLines)
      : m_reader(reader), m_source(source) {
    // Enough batches for every decoder to have one in hand, while one is
    // read, the oldest is stored and two wait.
    for (unsigned i = 0; i < decoders + 4; ++i) {
      m_batches.push_back(std::make_unique<CLineBatch>(batchLines, source.newestWins));
      m_spare.push_back(m_batches.back().get());
    }
    // Each decoder counts as at work until it first asks for a batch.
    m_working = decoders;
    try {
      for (unsigned i = 0; i < decoders; ++i) m_threads.emplace_back([this] { DecodeBatches(); });
      m_threads.emplace_back([this] { ReadBatches(); });
    } catch (const std::system_error&) {
      // No reading has started: the caller may still import alone.
      Stop();
      throw;
    }
  }
  ~CImportPipeline() { Stop(); }
  CImportPipeline(const CImportPipeline&) = delete;
  CImportPipeline& operator=(const CImportPipeline&) = delete;

  // The next batch of the file, decoded; nullptr after the last. What the
  // reading threw is thrown here once every batch read before it is taken.
  CLineBatch* Next() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_decoded.wait(lock, [this] { return m_inOrder.empty() ? m_readDone : m_inOrder.front()->decoded; });
    if (m_inOrder.empty()) {
      if (m_readError) std::rethrow_exception(std::exchange(m_readError, nullptr));
      return nullptr;
    }
    CLineBatch* batch = m_inOrder.front();
    m_inOrder.pop_front();
    return batch;
  }

  // A stored batch, free to be read into again.
  void Recycle(CLineBatch* batch) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_spare.push_back(batch);
    }
    m_spareReady.notify_one();
  }

 private:
  // The first batch of the list once there is one; nullptr when the
  // pipeline stops first.
  // The next batch to decode for a decoder, which counts as at work from
  // then until it asks again; nullptr when the pipeline stops first.
  CLineBatch* TakeWork() {
    std::unique_lock<std::mutex> lock(m_mutex);
    --m_working;
    m_work.wait(lock, [this] { return m_stop || !m_queue.empty(); });
    if (m_stop) return nullptr;
    ++m_working;
    CLineBatch* batch = m_queue.front();
    m_queue.pop_front();
    return batch;
  }

  CLineBatch* TakeWhenThere(std::condition_variable& there, std::deque<CLineBatch*>& list) {
    std::unique_lock<std::mutex> lock(m_mutex);
    there.wait(lock, [this, &list] { return m_stop || !list.empty(); });
    if (m_stop) return nullptr;
    CLineBatch* batch = list.front();
    list.pop_front();
    return batch;
  }

  void ReadBatches() {
    while (CLineBatch* batch = TakeWhenThere(m_spareReady, m_spare)) {
      bool more = true;
      std::exception_ptr error;
      try {
        more = batch->Fill(m_reader, m_source.framing);
      } catch (...) {
        // The lines read before it still go through.
        error = std::current_exception();
        more = false;
      }
      bool wake = false;
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (batch->Lines() > 0) {
          batch->decoded = false;
          m_queue.push_back(batch);
          m_inOrder.push_back(batch);
        } else {
          m_spare.push_back(batch);
        }
        if (!more) {
          m_readDone = true;
          m_readError = error;
        }
        // A decoder at work takes the next batch when it is done; one that
        // waits is woken (a costly call) only when the batches waiting are
        // more than those at work will take.
        wake = m_queue.size() > m_working;
      }
      if (wake) m_work.notify_one();
      if (!more) {
        m_decoded.notify_all();
        return;
      }
    }
  }

  void DecodeBatches() {
    while (CLineBatch* batch = TakeWork()) {
      batch->Decode(m_source.decode, m_source.newestWins);
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        batch->decoded = true;
      }
      m_decoded.notify_all();
    }
    // The records the batches keep are many, and freeing them one after
    // another would hold up the caller: each decoder frees a share.
    for (;;) {
      CLineBatch* batch = nullptr;
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_release.empty()) return;
        batch = m_release.back();
        m_release.pop_back();
      }
      batch->ReleaseRecords();
    }
  }

  // A batch being read or decoded is finished first; the rest are left.
  // The spare batches, which no thread holds once the pipeline stops, have
  // their records freed by the decoders as they end.
  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
      m_release.assign(m_spare.begin(), m_spare.end());
    }
    m_spareReady.notify_all();
    m_work.notify_all();
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
  }

  CTextLineReader& m_reader;  // read by the reading thread only, until it ends
  const ReportSource& m_source;  // its framing too
  std::vector<std::unique_ptr<CLineBatch>> m_batches;

  std::mutex m_mutex;  // guards everything below and each batch's decoded flag
  std::condition_variable m_spareReady;
  std::condition_variable m_work;
  std::condition_variable m_decoded;
  std::deque<CLineBatch*> m_spare;     // free to read into
  std::deque<CLineBatch*> m_queue;     // read, waiting for a decoder
  unsigned m_working = 0;              // decoders decoding a batch (or starting)
  std::deque<CLineBatch*> m_inOrder;   // read and not yet taken, in file order
  std::vector<CLineBatch*> m_release;  // spare when the pipeline stopped, their records to free
  bool m_readDone = false;
  std::exception_ptr m_readError;
  bool m_stop = false;
  std::vector<std::thread> m_threads;
};

unsigned DecodingThreads(const CTextLineReader& reader, const ImportOptions& options) {
  if (options.threads < 0) return 0;
  if (options.threads > 0) return static_cast<unsigned>(options.threads);
  if (reader.Size() < kParallelBytes) return 0;
  // The calling thread stores and one more thread reads; every other
  // processor decodes.
  const unsigned processors = std::thread::hardware_concurrency();
  return processors < 2 ? 0 : std::max(processors - 2, 1u);
}

}  // namespace

bool ImportReportLines(CTextLineReader& reader, ReportLineDecoder decode, CKeyedMap<CSAData>& reports,
                       ImportCounts& counts, CPlatformServices& platform, const ImportOptions& options) {
  ReportSource source;
  source.decode = decode;
  return ImportReportLines(reader, source, reports, counts, platform, options);
}

bool ImportReportLines(CTextLineReader& reader, const ReportSource& source, CKeyedMap<CSAData>& reports,
                       ImportCounts& counts, CPlatformServices& platform, const ImportOptions& options) {
  CImportProgress progress(&platform, reader.Size());
  const std::size_t batchLines = options.batchLines > 0 ? options.batchLines : kBatchLines;
  CNewestReports newestTable;
  CNewestReports* const newest = source.newestWins ? &newestTable : nullptr;
  std::unique_ptr<CImportPipeline> pipeline;
  if (const unsigned threads = DecodingThreads(reader, options); threads > 0) {
    try {
      pipeline = std::make_unique<CImportPipeline>(reader, source, threads, batchLines);
    } catch (const std::system_error&) {
      // No threads to be had: the import goes on alone.
    }
  }
  if (pipeline != nullptr) {
    while (CLineBatch* batch = pipeline->Next()) {
      batch->Apply(reports, counts, progress, source, newest);
      pipeline->Recycle(batch);
    }
    pipeline.reset();  // the reading thread is done with the reader
  } else {
    // One batch at a time on this thread: the same steps, in turn.
    CLineBatch batch(batchLines, source.newestWins);
    while (batch.Fill(reader, source.framing)) {
      batch.Decode(source.decode, source.newestWins);
      batch.Apply(reports, counts, progress, source, newest);
    }
  }
  progress.Finish();
  return !reader.Failed();
}

namespace {

// Within half a month a day and time is taken as the same month's.
constexpr std::int32_t kHalfMonthMinutes = 15 * 24 * 60;

}  // namespace

std::int64_t MinutesSinceEpoch(int year, int month, int day, int hour, int minute) {
  return MinutesOfUtcDate({year, month, day, hour, minute});
}

CivilTime CivilTimeOf(std::int64_t minutes) { return UtcDateOf(minutes); }

std::int64_t NearestDayTime(const ReportDayTime& dayTime, std::int64_t near) {
  return NearestDayOfMonth(dayTime.day, dayTime.hour, dayTime.minute, near);
}

std::int64_t LatestDayTime(const ReportDayTime& dayTime, std::int64_t now) {
  if (now == kNoFramedDate) return kNoFramedDate;
  return LatestDayOfMonth(dayTime.day, dayTime.hour, dayTime.minute, now + 24 * 60);
}

ObservationTime ObservationTimeOf(std::string_view report, std::int64_t framedDate) {
  ObservationTime t;
  const std::optional<ReportDayTime> dayTime = FindReportDayTime(report);
  if (!dayTime) return t;
  t.dayTime = (dayTime->day * 24 + dayTime->hour) * 60 + dayTime->minute;
  t.minutes = NearestDayTime(*dayTime, framedDate);
  return t;
}

bool IsOlderObservation(const ObservationTime& a, const ObservationTime& b) {
  if (a.minutes != kNoFramedDate && b.minutes != kNoFramedDate) return a.minutes < b.minutes;
  if (a.dayTime < 0 || b.dayTime < 0) return false;
  const std::int32_t diff = a.dayTime - b.dayTime;
  return (diff < 0 && diff >= -kHalfMonthMinutes) || diff > kHalfMonthMinutes;
}

}  // namespace nimbulon
