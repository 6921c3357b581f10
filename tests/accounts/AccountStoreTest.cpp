/*
 * Checks the account store against a byte image of its file that is built here by hand, so reads
 * and writes are held to a fixed layout rather than to TableFile's own output. Each fixture test
 * writes an image into a temporary folder, opens the store on it, and compares the file's bytes
 * before and after a call. Often one 512-byte field is blanked on both sides, so that only that
 * field may differ. The tests cover sign-in results, the one-time replacement of a plain password
 * by an argon2id hash, the remembered account of record 1, deleted records, reopening, and that an
 * unknown account costs the same single hash check as a wrong password.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "accounts/AccountStore.h"
#include "accounts/PasswordHasher.h"

namespace fs = std::filesystem;

namespace {

// The store's layout, written out here independently of TableFile: a 116-byte header,
// six 72-byte descriptors, then 2092-byte records from offset 548.
constexpr std::size_t kRecordsAt = 548;
// A record is the four-byte word followed by the six fields: 4 + 512 + 512 + 20 + 512 + 512 + 20 =
// 2092, so the last field ends exactly at the record's end.
constexpr std::size_t kRecordLength = 2092;
// Same offset as the second descriptor below; Slot and Without use it to reach a record's password
// bytes.
constexpr std::size_t kPasswordAt = 516;
// Same offset as the fourth descriptor, the remembered account that the store reads from record 1
// only.
constexpr std::size_t kRememberedAccountAt = 1048;
// Written raw at header offset 8; FieldsGiveTheStoreLayout passes this same stamp to TableFile so
// that the two images can be compared byte for byte.
constexpr double kStamp = 45056.0;

// GBK bytes of the Chinese texts used below.
const std::string kGbkLisi = "\xc0\xee\xcb\xc4";       // 李四
const std::string kGbkSecret = "abc\xc3\xdc\xc2\xeb";  // abc密码
const std::string kGbkTrue = "\xd5\xe6";               // 真
const std::string kGbkOrdinary = "\xc6\xd5\xcd\xa8";   // 普通

// word 1 leaves the record live, and tests set 0 to mark it deleted. Each value is copied
// unchecked into its field, so it must fit the field's width.
struct RawRecord {  // field values as GBK bytes
  std::string account, password, rights, rememberedAccount, rememberedPassword, logic;
  uint32_t word = 1;
};

// Stores the value lowest byte first whatever the host order is; for example 2092 = 0x082C becomes
// 2C 08 00 00.
void PutU32(std::string& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// The buffer starts all zero, so every byte not written below, including the padding after each
// value, stays zero; that is why Slot results are compared with the value followed by NULs.
std::string StoreBytes(const std::vector<RawRecord>& records) {
  struct Descriptor {
    std::string gbkName;
    uint32_t offset, width;
  };
  const std::vector<Descriptor> descriptors = {
      {"\xd5\xca\xba\xc5", 4, 512},                     // 帐号
      {"\xc3\xdc\xc2\xeb", 516, 512},                   // 密码
      {"\xc8\xa8\xcf\xde", 1028, 20},                   // 权限
      {"\xbc\xc7\xd7\xa1\xd5\xca\xba\xc5", 1048, 512},  // 记住帐号
      {"\xbc\xc7\xd7\xa1\xc3\xdc\xc2\xeb", 1560, 512},  // 记住密码
      {"\xc2\xdf\xbc\xad", 2072, 20},                   // 逻辑
  };
  // Header and descriptors take 548 bytes, then one record each: three records give 548 + 3 * 2092
  // = 6824 bytes, and no records give exactly 548.
  std::string bytes(kRecordsAt + kRecordLength * records.size(), '\0');
  std::memcpy(bytes.data(), "WEDB", 4);
  bytes[6] = 1;
  std::memcpy(bytes.data() + 8, &kStamp, 8);  // little-endian host
  // The record count lives at offset 16; the record length goes at 24 and the field count at 112.
  PutU32(bytes, 16, static_cast<uint32_t>(records.size()));
  PutU32(bytes, 20, 10);
  PutU32(bytes, 24, kRecordLength);
  PutU32(bytes, 112, 6);
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    // Descriptor i starts at 116 + 72 * i; the sixth starts at 476 and ends at 548, where the
    // records begin.
    const std::size_t at = 116 + 72 * i;
    std::memcpy(bytes.data() + at, descriptors[i].gbkName.data(), descriptors[i].gbkName.size());
    // Within a descriptor the name sits at its start, then come the three words at +20, +24 (field
    // offset) and +28 (field width).
    PutU32(bytes, at + 20, 10);
    PutU32(bytes, at + 24, descriptors[i].offset);
    PutU32(bytes, at + 28, descriptors[i].width);
  }
  for (std::size_t r = 0; r < records.size(); ++r) {
    const RawRecord& record = records[r];
    const std::size_t at = kRecordsAt + kRecordLength * r;
    // The word takes the record's first four bytes, which is why the first field starts at offset
    // 4.
    PutU32(bytes, at, record.word);
    // The order must match the descriptors above, since value f is copied to descriptor f's
    // offset.
    const std::string* values[] = {
        &record.account,           &record.password,           &record.rights,
        &record.rememberedAccount, &record.rememberedPassword, &record.logic};
    for (std::size_t f = 0; f < 6; ++f) {
      std::memcpy(bytes.data() + at + descriptors[f].offset, values[f]->data(), values[f]->size());
    }
  }
  return bytes;
}

// A file that cannot be opened yields an empty string, because the stream iterators then read
// nothing.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // trunc drops any earlier content, so OpenWith can rewrite the same file in every loop round.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Record numbers count from 1, as the store's do; for example FieldAt(3, 516) = 548 + 2 * 2092 +
// 516 = 5248.
std::size_t FieldAt(int recordNumber, std::size_t offsetInRecord) {
  return kRecordsAt + kRecordLength * (recordNumber - 1) + offsetInRecord;
}

// The store's bytes with one 512-byte field blanked, to compare everything around it.
std::string Without(std::string bytes, int recordNumber, std::size_t offsetInRecord) {
  // It always clears 512 bytes, so it suits only the 512-wide fields, never the 20-byte rights or
  // logic fields.
  std::memset(bytes.data() + FieldAt(recordNumber, offsetInRecord), 0, 512);
  return bytes;
}

// Returns the whole slot, trailing NULs included.
std::string Slot(const std::string& bytes, int recordNumber, std::size_t offsetInRecord) {
  return bytes.substr(FieldAt(recordNumber, offsetInRecord), 512);
}

// Record 1 remembers admin; the third account's name and password are GBK bytes, so sign-in is
// checked across the text conversion.
const std::vector<RawRecord> kThreeAccounts = {
    {"admin", "715", "", "admin", "", kGbkTrue},
    {"zhangsan", "pw-two", kGbkOrdinary, "other", "", ""},
    {kGbkLisi, kGbkSecret, kGbkOrdinary, "", "", ""},
};

class AccountStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return fs::path(dir_.path().toStdString()) / AccountStore::kFileName; }

  // Rewrites the file and reopens the same store_, so every loop round starts from a fresh image.
  // EXPECT rather than ASSERT lets the store be returned even when the open fails.
  AccountStore& OpenWith(const std::vector<RawRecord>& records) {
    WriteBytes(File(), StoreBytes(records));
    EXPECT_TRUE(store_.Open(File()));
    return store_;
  }

  QTemporaryDir dir_;
  AccountStore store_;
};

using Result = AccountStore::SignInResult;

// TableFile gets UTF-8 texts here, so equal bytes show both that Fields() describes the hand-made
// layout and that the texts are converted to GBK.
TEST_F(AccountStoreTest, FieldsGiveTheStoreLayout) {
  auto bytes = TableFile::NewTableBytes(
      AccountStore::Fields(),
      {{"admin", "715", "", "admin", "", "真"}, {"李四", "abc密码", "普通", "", "", ""}}, kStamp);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), 548u + 2 * 2092u);
  EXPECT_EQ(*bytes,
            StoreBytes({kThreeAccounts[0], {kGbkLisi, kGbkSecret, kGbkOrdinary, "", "", ""}}));
}

TEST_F(AccountStoreTest, PlainPasswordSignsInOnceAndIsThenHashed) {
  AccountStore& store = OpenWith(kThreeAccounts);
  const std::string before = ReadBytes(File());

  EXPECT_EQ(store.CheckSignIn("李四", "abc密码"), Result::SignedIn);

  const std::string after = ReadBytes(File());
  const std::string stored = Slot(after, 3, kPasswordAt);
  EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
  EXPECT_EQ(stored.find("abc"), std::string::npos);
  // Apart from record 3's password slot, the upgrade leaves every byte of the file as it was.
  EXPECT_EQ(Without(after, 3, kPasswordAt), Without(before, 3, kPasswordAt));

  EXPECT_EQ(store.CheckSignIn("李四", "abc密码"), Result::SignedIn);
  EXPECT_EQ(ReadBytes(File()), after);  // a hash is not hashed again
  EXPECT_EQ(store.CheckSignIn("李四", "abc密码x"), Result::NoMatch);
  EXPECT_EQ(store.CheckSignIn("李四", "abc"), Result::NoMatch);

  // Another process opening the store later finds the hash and accepts the password.
  AccountStore later;
  ASSERT_TRUE(later.Open(File()));
  EXPECT_EQ(later.CheckSignIn("李四", "abc密码"), Result::SignedIn);
}

// Each case reopens a fresh image, so an upgrade made by a successful case cannot affect later
// ones; a refused case must leave the file byte-identical.
TEST_F(AccountStoreTest, OnlyExactNameAndPasswordSignIn) {
  struct Case {
    std::string account, password;
    Result expected;
  };
  const std::vector<Case> cases = {
      {"admin", "715", Result::SignedIn},      {"zhangsan", "pw-two", Result::SignedIn},
      {"Admin", "715", Result::NoMatch},       {"ADMIN", "715", Result::NoMatch},
      {"ZhangSan", "pw-two", Result::NoMatch}, {"admin", "716", Result::NoMatch},
      {"admin", "715 ", Result::NoMatch},      {"admin ", "715", Result::NoMatch},
      {"admin", "pw-two", Result::NoMatch},  // another record's password
      {"zhangsan", "PW-TWO", Result::NoMatch}, {"nobody", "715", Result::NoMatch},
      {"admin", "", Result::NoMatch},          {"", "", Result::NoMatch},
  };
  for (const Case& c : cases) {
    AccountStore& store = OpenWith(kThreeAccounts);
    const std::string before = ReadBytes(File());
    EXPECT_EQ(store.CheckSignIn(c.account, c.password), c.expected)
        << c.account << " / " << c.password;
    if (c.expected == Result::NoMatch) {
      EXPECT_EQ(ReadBytes(File()), before) << c.account << " / " << c.password;
    }
  }
}

// An empty store answers NoRecords rather than NoMatch. Writing the remembered account fails
// because record 1 does not exist, and the file stays the bare 548-byte image.
TEST_F(AccountStoreTest, NoRecordsWhenEmptyOrClosed) {
  AccountStore& empty = OpenWith({});
  EXPECT_EQ(empty.CheckSignIn("admin", "715"), Result::NoRecords);
  EXPECT_EQ(empty.RememberedAccount(), "");
  EXPECT_FALSE(empty.WriteRememberedAccount("admin"));
  EXPECT_EQ(ReadBytes(File()), StoreBytes({}));

  AccountStore closed;
  EXPECT_FALSE(closed.Open(File().parent_path() / "missing.edb"));
  EXPECT_FALSE(closed.IsOpen());
  EXPECT_EQ(closed.CheckSignIn("admin", "715"), Result::NoRecords);
  EXPECT_EQ(closed.RememberedAccount(), "");
  EXPECT_FALSE(closed.WriteRememberedAccount("admin"));

  AccountStore never;
  EXPECT_EQ(never.CheckSignIn("admin", "715"), Result::NoRecords);
}

TEST_F(AccountStoreTest, RememberedAccountLivesInRecordOne) {
  AccountStore& store = OpenWith(kThreeAccounts);
  EXPECT_EQ(store.RememberedAccount(), "admin");
  const std::string before = ReadBytes(File());

  ASSERT_TRUE(store.WriteRememberedAccount("李四"));

  const std::string after = ReadBytes(File());
  // Four GBK bytes of the name, then 508 NULs that fill the rest of the slot.
  EXPECT_EQ(Slot(after, 1, kRememberedAccountAt), kGbkLisi + std::string(512 - 4, '\0'));
  EXPECT_EQ(Without(after, 1, kRememberedAccountAt), Without(before, 1, kRememberedAccountAt));
  EXPECT_EQ(store.RememberedAccount(), "李四");

  AccountStore nextStart;
  ASSERT_TRUE(nextStart.Open(File()));
  EXPECT_EQ(nextStart.RememberedAccount(), "李四");
}

// Records that share a name are each tried with their own password; only the record that matched,
// record 2, gets its password hashed.
TEST_F(AccountStoreTest, SecondRecordOfTheSameNameSignsInWithItsOwnPassword) {
  AccountStore& store = OpenWith({
      {"zhang", "one", "", "zhang", "", ""},
      {"zhang", "two", "", "", "", ""},
  });
  EXPECT_EQ(store.CheckSignIn("zhang", "two"), Result::SignedIn);
  const std::string after = ReadBytes(File());
  EXPECT_EQ(Slot(after, 1, kPasswordAt), "one" + std::string(509, '\0'));
  EXPECT_TRUE(Slot(after, 2, kPasswordAt).starts_with("$argon2id$"));
  EXPECT_EQ(store.CheckSignIn("zhang", "three"), Result::NoMatch);
}

// word 0 hides the record from sign-in; the other records still work.
TEST_F(AccountStoreTest, RecordMarkedDeletedDoesNotSignIn) {
  std::vector<RawRecord> records = kThreeAccounts;
  records[1].word = 0;
  AccountStore& store = OpenWith(records);
  EXPECT_EQ(store.CheckSignIn("zhangsan", "pw-two"), Result::NoMatch);
  EXPECT_EQ(store.CheckSignIn("李四", "abc密码"), Result::SignedIn);
}

TEST_F(AccountStoreTest, StoredHashSignsInWithoutRewriting) {
  std::vector<RawRecord> records = kThreeAccounts;
  records[0].password = AccountStore::HashPassword("715");
  AccountStore& store = OpenWith(records);
  const std::string before = ReadBytes(File());
  EXPECT_EQ(store.CheckSignIn("admin", "715"), Result::SignedIn);
  // Typing the stored hash text itself must not count as the password.
  EXPECT_EQ(store.CheckSignIn("admin", records[0].password), Result::NoMatch);
  EXPECT_EQ(ReadBytes(File()), before);
}

// Each Open replaces the file the store acts on; the earlier file's accounts no longer sign in.
TEST_F(AccountStoreTest, OpeningTwiceActsOnTheLastFileOpened) {
  const fs::path other = File().parent_path() / "other.edb";
  WriteBytes(other, StoreBytes({{"other", "pw", "", "someone", "", ""}}));
  AccountStore& store = OpenWith(kThreeAccounts);
  ASSERT_TRUE(store.Open(File()));
  EXPECT_EQ(store.CheckSignIn("admin", "715"), Result::SignedIn);
  ASSERT_TRUE(store.Open(other));
  EXPECT_EQ(store.RememberedAccount(), "someone");
  EXPECT_EQ(store.CheckSignIn("admin", "715"), Result::NoMatch);
  EXPECT_EQ(store.CheckSignIn("other", "pw"), Result::SignedIn);
}

// Verifies for real and counts the verifications of hashes, while installed.
class CountingHasher : public SodiumPasswordHasher {
 public:
  // Installed for its lifetime only, so create it after the store is opened and let it end before
  // the next round installs another.
  CountingHasher() { PasswordHasher::Install(this); }
  ~CountingHasher() override { PasswordHasher::Install(nullptr); }
  // Only Verify is counted; making a hash is not.
  bool Verify(const std::string& hash, const std::string& password) override {
    ++verifications;
    return SodiumPasswordHasher::Verify(hash, password);
  }
  int verifications = 0;
};

// Refusing an unknown account must cost what refusing a wrong password costs: one check
// against a hash, or the time of the answer tells which account names exist.
TEST_F(AccountStoreTest, UnknownAccountCostsTheSamePasswordCheckAsAWrongPassword) {
  std::vector<RawRecord> records = kThreeAccounts;
  records[0].password = AccountStore::HashPassword("715");
  records[1].word = 0;  // zhangsan is deleted; 李四 keeps a plain password from elsewhere
  struct Case {
    std::string account, password;
    Result expected;
    int verifications;
  };
  // Unknown, wrongly cased and deleted names each cost one verification, like a wrong password. A
  // plain stored password counts that one check too, since the plain compare itself adds nothing.
  // An empty name is refused with no check at all.
  const std::vector<Case> cases = {
      {"admin", "716", Result::NoMatch, 1},
      {"admin", "715", Result::SignedIn, 1},
      {"nobody", "715", Result::NoMatch, 1},
      {"Admin", "715", Result::NoMatch, 1},
      {"zhangsan", "pw-two", Result::NoMatch, 1},  // deleted: as unknown
      {"李四", "wrong", Result::NoMatch, 1},       // a plain compare costs nothing
      {"", "715", Result::NoMatch, 0},             // refused before any account is looked at
  };
  // A fresh image and a fresh counter for each case, so every count starts at 0.
  for (const Case& c : cases) {
    AccountStore& store = OpenWith(records);
    CountingHasher hasher;
    EXPECT_EQ(store.CheckSignIn(c.account, c.password), c.expected) << c.account;
    EXPECT_EQ(hasher.verifications, c.verifications) << c.account;
  }
}

TEST(AccountStorePasswords, HashesAreArgon2idAndVerify) {
  const std::string hash = AccountStore::HashPassword("s3cret 密码");
  EXPECT_TRUE(hash.starts_with("$argon2id$")) << hash;
  EXPECT_TRUE(AccountStore::IsPasswordHash(hash));
  // The hash has to fit the 512-byte password field.
  EXPECT_LE(hash.size(), 512u);
  EXPECT_TRUE(AccountStore::PasswordMatches(hash, "s3cret 密码"));
  EXPECT_FALSE(AccountStore::PasswordMatches(hash, "s3cret"));
  EXPECT_FALSE(AccountStore::PasswordMatches(hash, hash));
  // A fresh salt each time: the same password never gives the same text twice.
  EXPECT_NE(AccountStore::HashPassword("s3cret 密码"), hash);
}

// Only the exact "$argon2id$" prefix marks a hash: "$argon2i$" or a missing leading "$" stay plain
// and compare byte for byte. A malformed text that has the prefix counts as a hash and matches
// nothing, not even itself.
TEST(AccountStorePasswords, PlainValuesCompareByteForByte) {
  struct Case {
    std::string stored, typed;
    bool isHash, matches;
  };
  const std::vector<Case> cases = {
      {"715", "715", false, true},
      {"密码", "密码", false, true},
      {"abc", "ABC", false, false},
      {"abc", "abc ", false, false},
      {"abc ", "abc", false, false},
      {"", "x", false, false},
      {"x", "", false, false},
      {"$argon2i$v=19$x", "$argon2i$v=19$x", false, true},
      {"argon2id$x", "argon2id$x", false, true},
      {"$argon2id$bad", "$argon2id$bad", true, false},  // looks like a hash, so it is one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AccountStore::IsPasswordHash(c.stored), c.isHash) << c.stored;
    EXPECT_EQ(AccountStore::PasswordMatches(c.stored, c.typed), c.matches)
        << c.stored << " / " << c.typed;
  }
}

}  // namespace
