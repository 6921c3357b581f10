// Bounded reads against hostile servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTest>
#include <fstream>
#include <optional>

#include "platform/HttpReader.h"
#include "support/EndlessHttpServer.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWaitMs = 60000;
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;

// The most a connection's kernel buffers can hold on its receiving side: bytes the server
// has sent that the client never took.
qint64 KernelReceiveBufferMax() {
  std::ifstream file("/proc/sys/net/ipv4/tcp_rmem");
  qint64 least = 0, initial = 0, most = 0;
  return file >> least >> initial >> most ? most : 64 * kMiB;
}

struct EndlessCase {
  const char* what;
  EndlessHttpServer::Pace pace;
  HttpReader::Limits limits;
  // The window's thread is held up while the server sends as fast as it can.
  bool threadHeldUp;
};

void PrintTo(const EndlessCase& c, std::ostream* out) { *out << c.what; }

// Time bounds no size-bound case reaches: only the size bound can end those reads.
const EndlessCase kEndlessCases[] = {
    {"as fast as taken, 64 KiB bound", {.holdAnswers = true}, {120s, 64 * kKiB}, true},
    {"as fast as taken, 4 MiB bound", {.holdAnswers = true}, {120s, 4 * kMiB}, true},
    {"one byte each 10 ms, 300 ms bound", {.byteInterval = 10ms}, {300ms, 64 * kKiB}, false},
};

class EndlessBodyTest : public ::testing::TestWithParam<EndlessCase> {};

// The window's thread may be busy for a while (a picture decoding, a list filling) while a
// read is under way: whatever the server sends meanwhile, the read takes no more than its
// bound and then closes the connection.
TEST_P(EndlessBodyTest, ReadTakesNoMoreThanItsBoundThenFailsAndClosesTheConnection) {
  const HttpReader::Limits limits = GetParam().limits;
  // What the reader holds at most (its bound, and the socket's own 64 KiB buffer), and
  // what the kernel holds for it.
  const qint64 mostSent = limits.bytes + 64 * kKiB + KernelReceiveBufferMax() + 1 * kMiB;
  EndlessHttpServer server(GetParam().pace);
  HttpReader reader;
  std::optional<QByteArray> body;
  reader.Read(server.UrlOf("/velnor/dbdz.txt"), limits,
              [&](const QByteArray& bytes) { body = bytes; });
  if (GetParam().threadHeldUp) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestCount() == 1; }, kWaitMs));
    server.Release();
    server.WaitUntilSentOrStalled(mostSent + 16 * kMiB);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return body.has_value(); }, kWaitMs));
  EXPECT_EQ(*body, QByteArray());
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.ClosedByClientCount() == 1; }, kWaitMs));
  EXPECT_LE(server.MostBytesSentOnOneConnection(), mostSent);
  EXPECT_EQ(server.ConnectionCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndlessBodyTest, ::testing::ValuesIn(kEndlessCases));

}  // namespace
