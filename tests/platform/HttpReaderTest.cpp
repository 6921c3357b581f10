// Bounded reads against hostile servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTest>
#include <fstream>
#include <optional>

#include "platform/HttpReader.h"
#include "support/EndlessHttpServer.h"
#include "support/LoopbackHttpServer.h"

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

// ---------------------------------------------------------------- an answer's head

using Flood = EndlessHttpServer::Flood;

struct HeadCase {
  const char* what;
  EndlessHttpServer::Pace pace;
  HttpReader::Limits limits;
  // The most the server may send before the connection is closed: what the size bound
  // lets in, or what the dripping server manages within many times the time bound.
  qint64 mostSent;
};

void PrintTo(const HeadCase& c, std::ostream* out) { *out << c.what; }

const qint64 kFloodMostSent = 64 * kKiB + 64 * kKiB + KernelReceiveBufferMax() + 1 * kMiB;

const HeadCase kHeadCases[] = {
    {"header lines as fast as taken",
     {.flood = Flood::HeaderLines},
     {120s, 64 * kKiB},
     kFloodMostSent},
    {"one header line as fast as taken",
     {.flood = Flood::OneHeaderLine},
     {120s, 64 * kKiB},
     kFloodMostSent},
    // 20 bytes by the bound; 1000 only if the read were held for 10 s.
    {"header lines one byte each 10 ms",
     {.flood = Flood::HeaderLines, .byteInterval = 10ms},
     {200ms, 64 * kKiB},
     1000},
    {"one header line one byte each 10 ms",
     {.flood = Flood::OneHeaderLine, .byteInterval = 10ms},
     {200ms, 64 * kKiB},
     1000},
};

class EndlessHeadTest : public ::testing::TestWithParam<HeadCase> {};

// Both bounds hold from the request on, while the head arrives as well as the body: an
// answer whose head never ends fails within them, and a read after it is not held up.
TEST_P(EndlessHeadTest, ReadFailsWithinItsBoundsAndTheNextReadIsNotHeldUp) {
  const HttpReader::Limits limits = GetParam().limits;
  EndlessHttpServer server(GetParam().pace);
  LoopbackHttpServer good;
  good.Serve("/velnor/dbdz.txt", "http://links.example/");
  HttpReader reader;
  std::optional<QByteArray> body;
  reader.Read(server.UrlOf("/velnor/dbdz.txt"), limits,
              [&](const QByteArray& bytes) { body = bytes; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return body.has_value(); }, kWaitMs));
  EXPECT_EQ(*body, QByteArray());
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.ClosedByClientCount() == 1; }, kWaitMs));
  EXPECT_LE(server.MostBytesSentOnOneConnection(), GetParam().mostSent);

  std::optional<QByteArray> next;
  reader.Read(good.UrlOf("/velnor/dbdz.txt"), {5s, 64 * kKiB},
              [&](const QByteArray& bytes) { next = bytes; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return next.has_value(); }, kWaitMs));
  EXPECT_EQ(*next, "http://links.example/");
}

INSTANTIATE_TEST_SUITE_P(Cases, EndlessHeadTest, ::testing::ValuesIn(kHeadCases));

// ---------------------------------------------------------------- answers as servers send them

struct AnswerCase {
  const char* what;
  QByteArray raw;   // "%1" stands for the server's "http://127.0.0.1:<port>"
  QByteArray body;  // empty: the read fails
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.what; }

const AnswerCase kAnswerCases[] = {
    {"chunks with an extension and a trailer",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
     "5;name=x\r\nhttp:\r\n11\r\n//links.example/a\r\n0\r\nX-Trailer: 1\r\n\r\n",
     "http://links.example/a"},
    {"chunks cut off before the last",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhttp:\r\n", ""},
    {"chunk that is no hexadecimal size",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhttp:\r\n0\r\n\r\n", ""},
    {"chunks adding up to one byte more than the bound",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n"
     "10\r\n0123456789abcdef\r\n1\r\nx\r\n0\r\n\r\n",
     ""},
    {"chunks adding up to the bound",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n"
     "10\r\n0123456789abcdef\r\n0\r\n\r\n",
     "0123456789abcdef0123456789abcdef"},
    {"line ends of LF alone", "HTTP/1.1 200 OK\nContent-Length: 4\n\nbody", "body"},
    {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\nbody", "body"},
    {"a declared length cut off", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nbody", ""},
    {"a redirect to the answer",
     "HTTP/1.1 302 Found\r\nLocation: %1/answer\r\nContent-Length: 0\r\n\r\n", "answer"},
    {"a relative redirect", "HTTP/1.1 301 Moved\r\nLocation: /answer\r\n\r\n", "answer"},
    {"a redirect to itself, for ever", "HTTP/1.1 307 Again\r\nLocation: /read\r\n\r\n", ""},
    {"a redirect to a file", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n", ""},
    {"no status line", "Content-Length: 4\r\n\r\nbody", ""},
};

class AnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, BodyIsTakenAsTheServerFramedIt) {
  LoopbackHttpServer server;
  QByteArray raw = GetParam().raw;
  raw.replace("%1", server.UrlOf("").toLatin1());
  server.Serve("/read", {.raw = raw});
  server.Serve("/answer", "answer");
  HttpReader reader;
  std::optional<QByteArray> body;
  reader.Read(server.UrlOf("/read"), {5s, 32}, [&](const QByteArray& bytes) { body = bytes; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return body.has_value(); }, kWaitMs));
  EXPECT_EQ(*body, GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerTest, ::testing::ValuesIn(kAnswerCases));

}  // namespace
