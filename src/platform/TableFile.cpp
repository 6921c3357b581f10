#include "platform/TableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/Files.h"
#include "platform/Gbk.h"

namespace {

constexpr char kMagic[4] = {'W', 'E', 'D', 'B'};
constexpr std::size_t kTimeStampAt = 8;
constexpr std::size_t kRecordCountAt = 16;
constexpr std::size_t kRecordLengthAt = 24;
constexpr std::size_t kFieldCountAt = 112;
constexpr std::size_t kHeaderSize = 116;
constexpr std::size_t kDescriptorSize = 72;
constexpr std::size_t kFieldNameSize = 20;
constexpr std::size_t kDescriptorTypeAt = 20;
constexpr std::size_t kDescriptorOffsetAt = 24;
constexpr std::size_t kDescriptorWidthAt = 28;
constexpr uint32_t kTextType = 10;
constexpr uint32_t kRecordWordSize = 4;
constexpr uint32_t kLiveRecord = 1;
constexpr uint32_t kDeletedRecord = 0;
// The account store holds a few accounts of 2 KiB each; 16 MiB is thousands of them. A
// larger file is refused as unreadable before it is read into memory.
constexpr uint64_t kMostFileBytes = 16 * 1024 * 1024;

uint32_t GetU32(const std::string& bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutU16(std::string& bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xff);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void PutU32(std::string& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

void PutF64(std::string& bytes, std::size_t at, double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

// A zero-padded text slot reads up to its first zero byte.
std::string_view SlotText(const std::string& bytes, std::size_t at, std::size_t width) {
  std::string_view slot(bytes.data() + at, width);
  return slot.substr(0, slot.find('\0'));
}

void PutSlot(std::string& bytes, std::size_t at, std::size_t width, const std::string& gbk) {
  std::memcpy(bytes.data() + at, gbk.data(), gbk.size());
  std::memset(bytes.data() + at + gbk.size(), 0, width - gbk.size());
}

// The GBK form of a value that fits in `width` bytes and reads back from its slot as
// exactly this value, or nullopt. A value the slot would change (a NUL ends the text
// there, a character whose GBK form decodes to another) is refused, never cut.
std::optional<std::string> FieldBytes(const std::string& value, uint32_t width) {
  auto gbk = ToGbk(value);
  if (!gbk || gbk->size() > width) return std::nullopt;
  const std::string_view slot = std::string_view(*gbk).substr(0, gbk->find('\0'));
  if (FromGbk(slot) != value) return std::nullopt;
  return gbk;
}

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

}  // namespace

std::optional<std::string> TableFile::NewTableBytes(
    const std::vector<Field>& fields, const std::vector<std::vector<std::string>>& records,
    double oleTimeStamp) {
  if (fields.empty()) return std::nullopt;
  uint64_t recordLength = kRecordWordSize;
  for (const Field& field : fields) recordLength += field.width;
  if (recordLength > kMostRecordLength || records.size() > INT_MAX - 1) return std::nullopt;

  const std::size_t recordsStart = kHeaderSize + kDescriptorSize * fields.size();
  std::string image(recordsStart + recordLength * records.size(), '\0');
  std::memcpy(image.data(), kMagic, sizeof kMagic);
  PutU16(image, 4, 0);
  PutU16(image, 6, 1);
  PutF64(image, kTimeStampAt, oleTimeStamp);
  PutU32(image, kRecordCountAt, static_cast<uint32_t>(records.size()));
  PutU32(image, 20, 10);
  PutU32(image, kRecordLengthAt, static_cast<uint32_t>(recordLength));
  PutU32(image, kFieldCountAt, static_cast<uint32_t>(fields.size()));

  std::vector<uint32_t> offsets;
  uint32_t offset = kRecordWordSize;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    auto name = ToGbk(fields[i].name);
    if (!name || name->empty() || name->size() > kFieldNameSize) return std::nullopt;
    const std::size_t at = kHeaderSize + kDescriptorSize * i;
    PutSlot(image, at, kFieldNameSize, *name);
    PutU32(image, at + kDescriptorTypeAt, kTextType);
    PutU32(image, at + kDescriptorOffsetAt, offset);
    PutU32(image, at + kDescriptorWidthAt, fields[i].width);
    offsets.push_back(offset);
    offset += fields[i].width;
  }

  for (std::size_t r = 0; r < records.size(); ++r) {
    if (records[r].size() > fields.size()) return std::nullopt;
    const std::size_t start = recordsStart + recordLength * r;
    PutU32(image, start, kLiveRecord);
    for (std::size_t f = 0; f < records[r].size(); ++f) {
      auto gbk = FieldBytes(records[r][f], fields[f].width);
      if (!gbk) return std::nullopt;
      PutSlot(image, start + offsets[f], fields[f].width, *gbk);
    }
  }
  return image;
}

bool TableFile::HoldsExactly(const std::string& value, uint32_t width) {
  return FieldBytes(value, width).has_value();
}

bool TableFile::Open(const std::filesystem::path& path) {
  Close();
  path_ = path;
  if (!Load()) return false;
  position_ = 1;
  return true;
}

bool TableFile::IsOpen() const { return open_; }

void TableFile::Close() {
  open_ = false;
  image_.clear();
  fields_.clear();
  layout_.clear();
  recordLength_ = 0;
  recordsStart_ = 0;
  position_ = 1;
  identity_ = {};
  heldFile_.reset();
}

bool TableFile::Load() {
  // O_NONBLOCK: opening a FIFO must not wait for a writer before it can be refused.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(ReportFileError("cannot open", path_, errno));
  auto held = std::shared_ptr<const int>(new int(fd), [](const int* p) {
    ::close(*p);
    delete p;
  });

  // Read to the end, then make sure the size did not move under us (a writer in place).
  const auto tooLarge = [this] {
    return ReportFileError(
        "larger than " + std::to_string(kMostFileBytes) + " bytes, not read:", path_, 0);
  };
  std::string bytes;
  struct stat info {};
  bool complete = false;
  for (int attempt = 0; attempt < 3 && !complete; ++attempt) {
    if (::fstat(fd, &info) != 0) return Fail(ReportFileError("cannot read", path_, errno));
    if (!S_ISREG(info.st_mode)) return Fail(ReportFileError("not a regular file:", path_, 0));
    if (::lseek(fd, 0, SEEK_SET) != 0) return Fail(ReportFileError("cannot read", path_, errno));
    // A sparse file can claim any size at no cost to whoever made it.
    if (static_cast<uint64_t>(info.st_size) > kMostFileBytes) return Fail(tooLarge());
    bytes.clear();
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Fail(ReportFileError("cannot read", path_, errno));
      if (got == 0) break;
      if (bytes.size() + static_cast<std::size_t>(got) > kMostFileBytes) return Fail(tooLarge());
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (::fstat(fd, &info) != 0) return Fail(ReportFileError("cannot read", path_, errno));
    complete = static_cast<uint64_t>(info.st_size) == bytes.size();
  }
  if (!complete) return Fail(ReportFileError("kept changing while read:", path_, 0));

  // Every count and offset is checked against the bytes actually there, in 64-bit
  // arithmetic, before anything is read through it.
  const uint64_t size = bytes.size();
  bool valid = size >= kHeaderSize && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
  uint64_t fieldCount = 0, recordLength = 0, recordCount = 0, recordsStart = 0;
  if (valid) {
    fieldCount = GetU32(bytes, kFieldCountAt);
    recordLength = GetU32(bytes, kRecordLengthAt);
    recordCount = GetU32(bytes, kRecordCountAt);
    recordsStart = kHeaderSize + kDescriptorSize * fieldCount;
    valid = fieldCount > 0 && recordsStart <= size && recordLength >= kRecordWordSize &&
            recordLength <= kMostRecordLength && recordCount < INT_MAX &&
            recordCount * recordLength <= size - recordsStart;
  }
  std::vector<Field> fields;
  std::vector<FieldPlace> layout;
  for (uint64_t i = 0; valid && i < fieldCount; ++i) {
    const std::size_t at = kHeaderSize + kDescriptorSize * i;
    const uint64_t offset = GetU32(bytes, at + kDescriptorOffsetAt);
    const uint64_t width = GetU32(bytes, at + kDescriptorWidthAt);
    auto name = FromGbk(SlotText(bytes, at, kFieldNameSize));
    valid = name && GetU32(bytes, at + kDescriptorTypeAt) == kTextType &&
            offset >= kRecordWordSize && offset + width <= recordLength;
    if (valid) {
      fields.push_back({*name, static_cast<uint32_t>(width)});
      layout.push_back({static_cast<uint32_t>(offset), static_cast<uint32_t>(width)});
    }
  }
  // The fields lie end to end after the record word and fill the record: a record length
  // that they do not account for is no table of this layout, and would make every append
  // write bytes that no field holds.
  if (valid) {
    std::vector<FieldPlace> places = layout;
    std::sort(places.begin(), places.end(), [](const FieldPlace& a, const FieldPlace& b) {
      return a.offset != b.offset ? a.offset < b.offset : a.width < b.width;
    });
    uint64_t next = kRecordWordSize;
    for (const FieldPlace& place : places) {
      valid = valid && place.offset == next;
      next += place.width;
    }
    valid = valid && next == recordLength;
  }
  if (!valid) return Fail(ReportFileError("not a well-formed table file:", path_, 0));

  // Bytes past the last record belong to no record; the next write leaves them out.
  bytes.resize(recordsStart + recordCount * recordLength);
  image_ = std::move(bytes);
  fields_ = std::move(fields);
  layout_ = std::move(layout);
  recordLength_ = static_cast<uint32_t>(recordLength);
  recordsStart_ = recordsStart;
  identity_ = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
               static_cast<int64_t>(info.st_size), Nanoseconds(info.st_mtim),
               Nanoseconds(info.st_ctim)};
  heldFile_ = std::move(held);
  open_ = true;
  position_ = std::clamp(position_, 1, Count() + 1);
  return true;
}

bool TableFile::Fail(std::string reason) {
  lastError_ = std::move(reason);
  Close();
  return false;
}

bool TableFile::Reload() {
  if (!open_) return false;
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) return Fail(ReportFileError("cannot open", path_, errno));
  const DiskIdentity now{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                         static_cast<int64_t>(info.st_size), Nanoseconds(info.st_mtim),
                         Nanoseconds(info.st_ctim)};
  if (now == identity_) return true;
  return Load();
}

bool TableFile::UnderLock(const std::function<bool()>& steps) {
  if (!open_) return false;
  if (locked_) return steps();
  const StoreFileLock lock(path_);
  if (!lock.Held()) {
    lastError_ = lock.Error();
    return false;
  }
  // Always read afresh under the lock: what the steps check is what is on disk.
  if (!Load()) return false;
  locked_ = true;
  struct Unlock {
    bool& locked;
    ~Unlock() { locked = false; }
  } unlock{locked_};
  return steps();
}

bool TableFile::Change(const std::function<bool(std::string& image)>& edit) {
  // The change goes on top of every change before it: under the lock, on the table as it is
  // on disk (re-read when the lock was taken, and since then written only by this table).
  return UnderLock([&] {
    if (!open_ || !Reload()) return false;
    std::string image = image_;
    if (!edit(image)) return false;
    return WriteBack(image);
  });
}

bool TableFile::WriteBack(const std::string& image) {
  if (!WriteWholeFileAtomically(path_, image)) {
    // The table on disk is unchanged, and so is the one read from it.
    lastError_ = ReportFileError("cannot write", path_, errno);
    return false;
  }
  // Read back what is now on disk, so image_ and the file's identity come from one read.
  return Load();
}

int TableFile::Count() const {
  return open_ ? static_cast<int>(GetU32(image_, kRecordCountAt)) : 0;
}

int TableFile::FieldIndex(const std::string& name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::size_t TableFile::RecordStart(int number) const {
  return recordsStart_ + std::size_t{recordLength_} * static_cast<std::size_t>(number - 1);
}

int TableFile::RecordCount() {
  Reload();
  return Count();
}

void TableFile::GoFirst() {
  Reload();
  position_ = 1;
}

void TableFile::GoToRecord(int number) {
  Reload();
  position_ = number >= 1 && number <= Count() ? number : Count() + 1;
}

void TableFile::Skip() {
  Reload();
  if (position_ <= Count()) ++position_;
}

bool TableFile::AtEnd() {
  Reload();
  return position_ > Count();
}

int TableFile::CurrentRecordNumber() {
  Reload();
  return position_;
}

std::string TableFile::ReadField(const std::string& fieldName) {
  if (!Reload() || position_ > Count()) return {};
  const int index = FieldIndex(fieldName);
  if (index < 0) return {};
  const FieldPlace& place = layout_[index];
  auto text = FromGbk(SlotText(image_, RecordStart(position_) + place.offset, place.width));
  return text ? *text : std::string();
}

bool TableFile::WriteField(const std::string& fieldName, const std::string& value) {
  return Change([&](std::string& image) {
    if (position_ > Count()) return false;
    const int index = FieldIndex(fieldName);
    if (index < 0) return false;
    const FieldPlace& place = layout_[index];
    const auto gbk = FieldBytes(value, place.width);
    if (!gbk) return false;
    PutSlot(image, RecordStart(position_) + place.offset, place.width, *gbk);
    return true;
  });
}

bool TableFile::AppendRecord() { return AppendRecordWith({}); }

bool TableFile::AppendRecordWith(const std::vector<std::string>& valuesInFieldOrder) {
  if (valuesInFieldOrder.size() > fields_.size()) return false;
  int appended = 0;
  const bool changed = Change([&](std::string& image) {
    if (Count() >= INT_MAX - 1) return false;
    appended = Count() + 1;
    std::string record(recordLength_, '\0');
    PutU32(record, 0, kLiveRecord);
    for (std::size_t i = 0; i < valuesInFieldOrder.size(); ++i) {
      const auto gbk = FieldBytes(valuesInFieldOrder[i], layout_[i].width);
      if (!gbk) return false;
      PutSlot(record, layout_[i].offset, layout_[i].width, *gbk);
    }
    image += record;
    PutU32(image, kRecordCountAt, static_cast<uint32_t>(appended));
    return true;
  });
  if (!changed) return false;
  position_ = std::min(appended, Count() + 1);
  return true;
}

bool TableFile::ModifyRecord(const std::vector<std::optional<std::string>>& valuesInFieldOrder) {
  return Change([&](std::string& image) {
    if (position_ > Count() || valuesInFieldOrder.size() > fields_.size()) return false;
    const std::size_t start = RecordStart(position_);
    for (std::size_t i = 0; i < valuesInFieldOrder.size(); ++i) {
      if (!valuesInFieldOrder[i]) continue;
      const auto gbk = FieldBytes(*valuesInFieldOrder[i], layout_[i].width);
      if (!gbk) return false;
      PutSlot(image, start + layout_[i].offset, layout_[i].width, *gbk);
    }
    return true;
  });
}

bool TableFile::DeleteRecord() {
  return Change([&](std::string& image) {
    if (position_ > Count()) return false;
    PutU32(image, RecordStart(position_), kDeletedRecord);
    return true;
  });
}

bool TableFile::IsDeleted() {
  if (!Reload() || position_ > Count()) return false;
  return GetU32(image_, RecordStart(position_)) == kDeletedRecord;
}

bool TableFile::PurgeDeleted() {
  if (!Reload()) return false;
  const auto isDeleted = [this](int number) {
    return GetU32(image_, RecordStart(number)) == kDeletedRecord;
  };
  bool anyDeleted = false;
  for (int number = 1; number <= Count() && !anyDeleted; ++number) anyDeleted = isDeleted(number);
  if (!anyDeleted) return true;

  int newPosition = 0;  // the current record, or the first kept one after it
  const bool changed = Change([&](std::string& image) {
    image.resize(recordsStart_);
    int kept = 0;
    newPosition = 0;
    for (int number = 1; number <= Count(); ++number) {
      if (isDeleted(number)) continue;
      image.append(image_, RecordStart(number), recordLength_);
      ++kept;
      if (newPosition == 0 && number >= position_) newPosition = kept;
    }
    PutU32(image, kRecordCountAt, static_cast<uint32_t>(kept));
    return true;
  });
  if (!changed) return false;
  position_ = newPosition == 0 ? Count() + 1 : std::min(newPosition, Count() + 1);
  return true;
}

bool TableFile::Find(const std::function<bool(TableFile&)>& matches) {
  Reload();
  for (int number = 1; number <= Count(); ++number) {
    position_ = number;
    if (matches(*this)) {
      position_ = std::min(number, Count() + 1);  // the routine may have moved it
      return true;
    }
  }
  position_ = Count() + 1;
  return false;
}
