// The export through Debian's own Chromium, where what is tested is the
// browser's own behaviour under the host: that it fetches nothing, and that
// none of its many processes outlives the time limit or a killed host. A
// picture that is a named pipe keeps the real browser waiting for ever.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "commands/command_handler.hpp"
#include "export_temporary_root.hpp"
#include "json/json_writer.hpp"
#include "processes.hpp"
#include "runner/preset_dialogs.hpp"
#include "system/chromium_discovery.hpp"
#include "system/file_descriptor.hpp"
#include "test_support.hpp"

namespace orvelle {
namespace {

using testing_support::BridgeProcess;
using testing_support::exists;
using testing_support::holds_within;
using testing_support::processes_mentioning;
using testing_support::ScratchDir;

const auto& kTemporaryRoot = testing_support::kExportTemporaryRoot;

std::string payload_of(const std::string& html) {
  std::string payload = R"({"html": )";
  json::append_quoted(payload, html);
  return payload + R"(, "css": "@page { size: A4 }", "documentTitle": "Raport", "pdfUa": true, "pdfForms": false})";
}

std::string document_with_picture(const std::string& source) {
  return "<!doctype html>\n<html lang=\"pl\"><head><title>Raport</title></head><body><main><p>Tekst</p>"
         "<figure><img src=\"" +
         source + "\" alt=\"Obraz\" /></figure></main></body></html>";
}

// The browser and its helpers: every process whose command line names the
// export's folder (its profile, its crash reports) under the test's root.
std::set<pid_t> chromium_processes() {
  const auto found = processes_mentioning(kTemporaryRoot.path() + "/.tmp");
  return {found.begin(), found.end()};
}

bool renders(const std::set<pid_t>& chromium) {
  const auto renderers = processes_mentioning("--type=renderer");
  return std::any_of(renderers.begin(), renderers.end(), [&](pid_t pid) { return chromium.contains(pid); });
}

bool none_left_of(const std::set<pid_t>& seen) {
  return std::none_of(seen.begin(), seen.end(), testing_support::is_running) && chromium_processes().empty();
}

class RealChromium : public testing::Test {
 protected:
  void SetUp() override {
    if (exists("/usr/local/bin/prince") || exists("/usr/bin/prince")) {
      GTEST_SKIP() << "Prince is installed here, and is used first";
    }
    saved_path_ = std::getenv("PATH");
    ::setenv("PATH", "/usr/bin:/bin", 1);
    ASSERT_TRUE(find_chromium_executable()) << "Debian's chromium is a test dependency";
  }
  void TearDown() override {
    if (!saved_path_.empty()) ::setenv("PATH", saved_path_.c_str(), 1);
  }

  CommandAnswer export_to(const std::string& output, const std::string& html,
                          std::chrono::seconds time_limit = kBuiltInRendererTimeLimit) {
    PresetDialogs dialogs(output);
    AppContext context;
    context.built_in_renderer_time_limit = time_limit;
    return handle_command("export_pdf", R"({"payload": )" + payload_of(html) + "}", dialogs, context);
  }

  std::string named_pipe() {
    const std::string path = dir_ / "obraz.png";
    ::mkfifo(path.c_str(), 0600);
    return path;
  }

  ScratchDir dir_;
  std::string saved_path_;
};

TEST_F(RealChromium, NothingIsFetchedFromTheNetwork) {
  // A server on this machine, by address and by name, for a picture and a stylesheet.
  FileDescriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener.get(), 16), 0);
  ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  const std::string html =
      "<!doctype html>\n<html lang=\"pl\"><head><title>Raport</title>"
      "<link rel=\"stylesheet\" href=\"http://localhost:" +
      port + "/arkusz.css\" /></head><body><p>Tekst</p><img src=\"http://127.0.0.1:" + port +
      "/obraz.png\" alt=\"Obraz\" /></body></html>";

  const CommandAnswer answer = export_to(dir_ / "raport.pdf", html);
  ASSERT_TRUE(answer.ok()) << answer.error();
  // Whatever the browser tried would wait in the listener's queue by now.
  pollfd waiting{listener.get(), POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 0), 0) << "the browser connected to the server";
  EXPECT_TRUE(kTemporaryRoot.is_empty());
}

// The time limit ends the browser with every helper it started, the
// renderer that waits for the picture included.
TEST_F(RealChromium, AtTheTimeLimitEveryChromiumProcessEnds) {
  const std::string html = document_with_picture(named_pipe());
  std::set<pid_t> seen;
  std::atomic<bool> exporting = true;
  std::thread watcher([&] {
    while (exporting) {
      for (const pid_t pid : chromium_processes()) seen.insert(pid);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const CommandAnswer answer = export_to(dir_ / "raport.pdf", html, std::chrono::seconds(15));
  exporting = false;
  watcher.join();

  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().rfind("Chromium nie skończył pracy w ciągu 15 s i został zatrzymany: ", 0), 0u)
      << answer.error();
  EXPECT_GE(seen.size(), 3u) << "the browser started fewer helpers than it does";
  EXPECT_TRUE(holds_within(std::chrono::seconds(20), [&] { return none_left_of(seen); }));
  EXPECT_TRUE(kTemporaryRoot.is_empty());
  EXPECT_FALSE(exists(dir_ / "raport.pdf"));
}

// The user force-quits a host whose export waits for a browser that waits:
// the browser ends with the host, its helpers too, and the next start of a
// host removes the folder they worked in.
TEST_F(RealChromium, NoChromiumProcessOutlivesAKilledHost) {
  BridgeProcess host;
  ASSERT_TRUE(host.started());
  ASSERT_TRUE(host.send(R"({"command": "export_pdf", "dialog": ")" + dir_ / "raport.pdf" +
                        R"(", "args": {"payload": )" + payload_of(document_with_picture(named_pipe())) + "}}"));
  // The browser at work: it has started the renderer that loads the page.
  std::set<pid_t> seen;
  const bool rendering = holds_within(std::chrono::seconds(60), [&] {
    for (const pid_t pid : chromium_processes()) seen.insert(pid);
    return renders(chromium_processes());
  });
  ASSERT_TRUE(rendering) << "the browser did not start";
  for (const pid_t pid : chromium_processes()) seen.insert(pid);

  host.kill();
  EXPECT_TRUE(holds_within(std::chrono::seconds(20), [&] { return none_left_of(seen); }));
  EXPECT_FALSE(kTemporaryRoot.is_empty());
  BridgeProcess next;
  next.finish();
  EXPECT_TRUE(kTemporaryRoot.is_empty());
}

}  // namespace
}  // namespace orvelle
