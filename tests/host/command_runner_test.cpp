// orvelle-bridge as tools outside this repository use it: a real process,
// JSON lines in, one JSON line out for each.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <iterator>

#include <sstream>

#include "test_support.hpp"

namespace orvelle {
namespace {

using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::write_file;

// `exit_status` stays -1 unless the bridge exited normally, as when a signal killed it. `lines` is
// its standard output split at newlines.
struct BridgeRun {
  int exit_status = -1;
  std::vector<std::string> lines;
};

// `child_setup`, when given, runs in the bridge's process before it starts,
// with `setup_data`.
BridgeRun run_bridge(const std::string& executable, const std::string& input,
                     GSpawnChildSetupFunc child_setup = nullptr, gpointer setup_data = nullptr) {
  g_autoptr(GError) error = nullptr;
  const char* argv[] = {executable.c_str(), nullptr};
  // Only stdin and stdout are piped, so the bridge's stderr goes straight to the test's own.
  g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE));
  // GLib calls the setup function in the forked child just before exec. Its changes, such as
  // credentials, limits or namespaces, apply only to the bridge.
  if (child_setup) g_subprocess_launcher_set_child_setup(launcher, child_setup, setup_data, nullptr);
  g_autoptr(GSubprocess) bridge = g_subprocess_launcher_spawnv(launcher, argv, &error);
  EXPECT_NE(bridge, nullptr) << error->message;
  g_autofree char* output = nullptr;
  // Writes all of the input, closes stdin, reads stdout to its end and waits for the process, so
  // the bridge sees end of input after the last line.
  EXPECT_TRUE(g_subprocess_communicate_utf8(bridge, input.c_str(), nullptr, &output, nullptr, &error));
  BridgeRun run;
  if (g_subprocess_get_if_exited(bridge)) run.exit_status = g_subprocess_get_exit_status(bridge);
  // A null output counts as empty. getline also keeps a last line that has no newline.
  std::istringstream lines(output ? output : "");
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

// The dialog requests the bridge echoes for loading and for saving a project, reused to build the
// expected answers.
const std::string kOpenJson =
    R"({"kind":"open","title":"Wczytaj projekt JSON","filterName":"JSON","extensions":["json"],"suggestedName":null})";
const std::string kSaveJson =
    R"({"kind":"save","title":"Zapisz projekt JSON","filterName":"JSON","extensions":["json"],"suggestedName":"project.json"})";

// Eleven input lines give ten answers: the empty line gets none. A line ending in \r\n is read
// like one ending in \n. The `dialog` member is the path the dialog answers with, and null or
// absence means cancel.
TEST(BridgeRunner, AnswersEveryLineInOrder) {
  const BridgeRun run = run_bridge(
      ORVELLE_BRIDGE_PATH,
      "{\"command\": \"export-pdf\"}\n"
      "\n"
      "not json\n"
      "[\"select_image_file\"]\n"
      "{\"command\": 5}\n"
      "{\"args\": {}}\n"
      "{\"command\": \"select_image_file\", \"dialog\": 7}\n"
      "{\"command\": \"export_pdf\", \"args\": {\"payload\": null}, \"dialog\": \"/tmp/x.pdf\"}\n"
      "{\"command\": \"select_image_file\", \"args\": [1], \"dialog\": \"/home/ala/Obrazy/kot \\\"1\\\".png\"}\n"
      "{\"command\": \"load_project_dialog\", \"dialog\": null}\n"
      "{\"command\":\"load_project_dialog\"}\r\n");
  // Bad lines do not stop the bridge; it exits with 0 once its input ends.
  EXPECT_EQ(run.exit_status, 0);
  const std::string not_an_object = R"({"harness":"the line is not a JSON object with a string \"command\""})";
  // Harness errors carry no `dialogs` list. A refused argument carries an empty one, because no
  // dialog was asked.
  const std::vector<std::string> expected = {
      R"({"error":"command export-pdf not found","dialogs":[]})",
      R"({"harness":"the line is not one valid JSON text"})",
      not_an_object,
      not_an_object,
      not_an_object,
      R"({"harness":"\"dialog\" must be a string or null"})",
      R"({"error":"invalid args `payload` for command `export_pdf`: invalid type: null, expected struct ExportPayload","dialogs":[]})",
      R"({"ok":"/home/ala/Obrazy/kot \"1\".png","dialogs":[{"kind":"open","title":"Wstaw obraz z dysku","filterName":"Obrazy",)"
      R"("extensions":["png","jpg","jpeg","gif","bmp","svg","webp","tif","tiff"],"suggestedName":null}]})",
      R"({"ok":null,"dialogs":[)" + kOpenJson + "]}",
      R"({"ok":null,"dialogs":[)" + kOpenJson + "]}",
  };
  EXPECT_EQ(run.lines, expected);
}

// Members in any order and with loose spacing still work. The project text reaches the save
// unchanged, and the load then reads the very file the save wrote.
TEST(BridgeRunner, HandsArgumentsOverUnchangedAndSavesForReal) {
  ScratchDir dir;
  const std::string path = dir / "p.json";
  const std::string project =
      R"({ "metadata" : {"title": "A\u0105\n", "language": "pl", "author": "", "subject": "", "pdfUa": false, "pdfForms": true},)"
      R"( "blocks": [ {"id": "b", "type": "table", "rows": [["1", "2"]], "x": [[[{}]]]} ] })";
  const BridgeRun run =
      run_bridge(ORVELLE_BRIDGE_PATH, R"({"dialog": ")" + path + R"(", "args" : {"project": )" + project +
                                          R"(}, "command": "save_project_dialog"})"
                                          "\n"
                                          R"({"command": "load_project_dialog", "dialog": ")" +
                                          path + "\"}\n");
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0], R"({"ok":{"message":"Projekt zapisano do )" + path + R"(."},"dialogs":[)" + kSaveJson + "]}");
  EXPECT_NE(read_file(path).find("\"title\": \"A\xC4\x85\\n\",\n"), std::string::npos);
  // The unknown `x` is dropped on the way through, and each block member the file lacked comes
  // back with its default: 0, "" or [].
  EXPECT_EQ(
      run.lines[1],
      R"({"ok":{"metadata":{"title":"A)"
      "\xC4\x85"
      R"(\n","language":"pl","author":"","subject":"","pdfUa":false,"pdfForms":true},)"
      R"("blocks":[{"id":"b","type":"table","level":0,"text":"","textAlign":"","fontSizePt":0,"items":[],"path":"","alt":"",)"
      R"("caption":"","linkType":"","address":"","noteText":"","columns":[],"rows":[["1","2"]]}]},"dialogs":[)" +
          kOpenJson + "]}");
}

// D is the folder of the running orvelle-bridge and R is D/../share/orvelle,
// so a copy of the runner finds the Prince bundled with that copy.
TEST(BridgeRunner, FindsThePrinceBundledWithItsOwnCopy) {
  ScratchDir dir;
  // A copy of the runner in D = app/bin, so R resolves to app/share/orvelle inside the scratch
  // folder.
  const std::string copy = dir / "app/bin/orvelle-bridge";
  std::filesystem::create_directories(dir / "app/bin");
  std::filesystem::copy_file(ORVELLE_BRIDGE_PATH, copy);
  ::setenv("PATH", (dir / "empty").c_str(), 1);
  const std::string line =
      R"({"command": "export_pdf", "args": {"payload": {"html": "", "css": "", "documentTitle": "", )"
      R"("pdfUa": true, "pdfForms": false}}, "dialog": "out.pdf"})"
      "\n";
  const std::string exported =
      R"({"ok":{"message":"Wyeksportowano PDF do out.pdf."},"dialogs":[{"kind":"save","title":"Eksportuj PDF",)"
      R"("filterName":"PDF","extensions":["pdf"],"suggestedName":"document.pdf"}]})";
  // The start of the error answer when the renderer exits nonzero; its stderr text follows.
  const std::string failed_with = R"({"error":"Prince zakonczyl sie bledem: )";

  // A stub under R that exits 0, so the export succeeds.
  write_file(dir / "app/share/orvelle/lib/prince/bin/prince", "#!/bin/sh\nexit 0\n", 0755);
  EXPECT_EQ(run_bridge(copy, line).lines.at(0), exported);

  // A failing stub placed in D beside the runner is chosen over the one under R. The error then
  // starts with its stderr text.
  write_file(dir / "app/bin/prince", "#!/bin/sh\necho beside the runner >&2\nexit 9\n", 0755);
  EXPECT_EQ(run_bridge(copy, line).lines.at(0).rfind(failed_with + "beside the runner\"", 0), 0u);
}

// Only a regular file of a sane size is read: the devices never end, and a
// FIFO without a writer would not even open.
TEST(BridgeRunner, LoadReadsOnlyRegularFilesOfASaneSize) {
  ScratchDir dir;
  // A FIFO that nothing writes to.
  ASSERT_EQ(::mkfifo((dir / "potok.json").c_str(), 0600), 0);
  write_file(dir / "ogromny.json", "");
  // A sparse file just over 256 MiB, refused for its size without holding that much data.
  ASSERT_EQ(::truncate((dir / "ogromny.json").c_str(), 256 * 1024 * 1024 + 1), 0);
  std::string input;
  std::vector<std::string> expected;
  // Three devices, the FIFO, the oversized file and the folder itself. Each must get the same read
  // error after its one open dialog.
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"), std::string("/dev/full"),
                                  dir / "potok.json", dir / "ogromny.json", dir.path()}) {
    input += R"({"command": "load_project_dialog", "dialog": ")" + path + "\"}\n";
    expected.push_back(R"({"error":"Nie udało się odczytać pliku: )" + path + R"(","dialogs":[)" + kOpenJson + "]}");
  }
  EXPECT_EQ(run_bridge(ORVELLE_BRIDGE_PATH, input).lines, expected);
}

// One input line that saves a minimal project to `path` through the dialog's answer.
std::string save_project_line(const std::string& path) {
  return R"({"command": "save_project_dialog", "dialog": ")" + path +
         R"(", "args": {"project": {"metadata": {"title": "T", "language": "pl", "author": "", "subject": "", )"
         R"("pdfUa": true, "pdfForms": false}, "blocks": []}}})"
         "\n";
}

// A folder mode does not stop root: the bridge then runs as nobody.
void run_as_another_user(gpointer) {
  // Only root needs dropping; any other user is already held back by the folder mode.
  if (::geteuid() != 0) return;
  // Groups, then gid, then uid, because after setuid the process may no longer change its groups.
  // Exit code 125 keeps the bridge from running as root when any step fails.
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(125);
}

// No file can be made beside it, but the file itself may be written: it is
// rewritten in place and stays the same file.
TEST(BridgeRunner, SavesAWritableFileInAFolderItMayNotWriteIn) {
  ScratchDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string bridge = dir / "orvelle-bridge";
  std::filesystem::copy_file(ORVELLE_BRIDGE_PATH, bridge);
  const std::string path = dir / "tylko-odczyt/projekt.json";
  // World-writable and 10000 bytes long. The shorter project must truncate the old tail, which the
  // '}' check below proves.
  write_file(path, std::string(10000, 'x'), 0666);
  ::chmod((dir / "tylko-odczyt").c_str(), 0555);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  const BridgeRun run = run_bridge(bridge, save_project_line(path), run_as_another_user);
  ::chmod((dir / "tylko-odczyt").c_str(), 0755);

  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0], R"({"ok":{"message":"Projekt zapisano do )" + path + R"(."},"dialogs":[)" + kSaveJson + "]}");
  const std::string saved = read_file(path);
  EXPECT_EQ(saved.rfind("{\n  \"metadata\": {\n    \"title\": \"T\",", 0), 0u) << saved.substr(0, 40);
  EXPECT_EQ(saved.back(), '}');
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // The same inode means the file was rewritten in place, not replaced by a new one.
  EXPECT_EQ(after.st_ino, before.st_ino);
  // Only the project is left in the folder, with no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "tylko-odczyt"), {}), 1);
}

// A folder the user may write in, on a file system with no inode left: the
// bridge runs in a mount namespace of its own, over a small file system that
// holds the target and files filling every other inode.
struct FolderOutOfInodes {
  std::string folder;
  std::string target;
  std::string content;
};

// Exit codes of the setup step. The first turns into a skip, and the second fails the exit-status
// assertion.
constexpr int kNoMountNamespace = 125;
constexpr int kSetUpFailed = 126;

bool write_whole(const std::string& path, const std::string& content) {
  // O_EXCL refuses an existing file. The result is false on a failed open, a short write or a
  // failed close.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  return ::close(fd) == 0 && written;
}

// Root may make a mount namespace at once; anyone else through a user namespace.
bool enter_mount_namespace_of_its_own() {
  if (::unshare(CLONE_NEWNS) == 0) return true;
  // The maps are built before unshare, because inside a user namespace without a map getuid no
  // longer reports the outer id.
  const std::string uid_map = "0 " + std::to_string(::getuid()) + " 1";
  const std::string gid_map = "0 " + std::to_string(::getgid()) + " 1";
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  const auto put = [](const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    return written;
  };
  // setgroups must read "deny" before an unprivileged process may write gid_map, so the order of
  // these writes matters.
  return put("/proc/self/setgroups", "deny") && put("/proc/self/uid_map", uid_map) &&
         put("/proc/self/gid_map", gid_map);
}

void on_a_folder_out_of_inodes(gpointer data) {
  const auto& setup = *static_cast<const FolderOutOfInodes*>(data);
  if (!enter_mount_namespace_of_its_own()) ::_exit(kNoMountNamespace);
  // Mounts are made private first so the tmpfs stays inside this namespace. Then an eight-inode
  // tmpfs covers the folder, and the target is written before it fills up.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("orvelle-test", setup.folder.c_str(), "tmpfs", 0, "size=1m,nr_inodes=8,mode=0777") != 0 ||
      !write_whole(setup.target, setup.content)) {
    ::_exit(kSetUpFailed);
  }
  // Empty files take inodes and no data, so this loop runs until creating a file fails.
  for (int filler = 0; write_whole(setup.folder + "/" + std::to_string(filler), ""); ++filler) {
  }
  // Only running out of space counts as full; any other failure is a broken setup.
  if (errno != ENOSPC) ::_exit(kSetUpFailed);
}

// Writing in place can tear the file; it is the way out only for a folder
// that refuses new files to this user, not for one that is merely full.
TEST(BridgeRunner, AFullFolderFailsTheSaveAndKeepsTheFileWhole) {
  ScratchDir dir;
  const std::string folder = dir / "pelny";
  std::filesystem::create_directory(folder);
  const std::string old_project =
      R"({"metadata": {"title": "Stary", "language": "pl", "author": "", "subject": "", "pdfUa": true, )"
      R"("pdfForms": false}, "blocks": []})";
  // The child starts as a copy of this process, so the pointer to this stack object stays valid in
  // the child setup. const_cast only fits the gpointer parameter.
  const FolderOutOfInodes setup{folder, folder + "/projekt.json", old_project};

  const BridgeRun run = run_bridge(
      ORVELLE_BRIDGE_PATH,
      save_project_line(setup.target) + R"({"command": "load_project_dialog", "dialog": ")" + setup.target + "\"}\n",
      on_a_folder_out_of_inodes, const_cast<FolderOutOfInodes*>(&setup));
  if (run.exit_status == kNoMountNamespace) GTEST_SKIP() << "this system gives the test no mount namespace";
  ASSERT_EQ(run.exit_status, 0);
  ASSERT_EQ(run.lines.size(), 2u);
  // The save fails instead of falling back to writing in place.
  EXPECT_EQ(run.lines[0],
            R"({"error":"Nie udało się zapisać pliku: )" + setup.target + R"(","dialogs":[)" + kSaveJson + "]}");
  // The old content still loads whole.
  EXPECT_EQ(run.lines[1].rfind(R"({"ok":{"metadata":{"title":"Stary",)", 0), 0u) << run.lines[1];
}

// The file-size limit kills the bridge (SIGXFSZ) in the middle of writing its
// temporary file, as a crash or kill -9 during a save would.
void die_while_writing(gpointer) {
  ::signal(SIGXFSZ, SIG_DFL);
  // A 100-byte limit, smaller than the saved project, and SIGXFSZ's default action ends the
  // process at the first write past it.
  const rlimit small{100, 100};
  ::setrlimit(RLIMIT_FSIZE, &small);
}

std::string name_of_file(const std::string& path) { return std::filesystem::path(path).filename(); }

// Sorted, as the set_difference in debris_of_killed_save requires.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void age(const std::string& path) {
  // Access and change times one hour back, set on the path itself even if it is a link.
  const timespec an_hour_ago[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), an_hour_ago, AT_SYMLINK_NOFOLLOW);
}

// What a killed save leaves beside `target`.
std::string debris_of_killed_save(const std::string& folder, const std::string& target) {
  const auto before = files_in(folder);
  // A killed bridge answers nothing.
  EXPECT_TRUE(run_bridge(ORVELLE_BRIDGE_PATH, save_project_line(target), die_while_writing).lines.empty());
  const auto after = files_in(folder);
  std::vector<std::string> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
  // The single new entry is the killed save's temporary file.
  EXPECT_EQ(added.size(), 1u);
  return folder + "/" + added.at(0);
}

TEST(BridgeRunner, ASaveKilledWhileCreatingItsFileLeavesNothingBehind) {
  ScratchDir dir;
  const std::string target = dir / "nowy.json";
  // The target did not exist before, and the killed save leaves the folder empty.
  EXPECT_TRUE(run_bridge(ORVELLE_BRIDGE_PATH, save_project_line(target), die_while_writing).lines.empty());
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{}) << "neither a torn file nor debris";

  // A later save succeeds and writes the whole file.
  EXPECT_EQ(run_bridge(ORVELLE_BRIDGE_PATH, save_project_line(target)).lines.size(), 1u);
  EXPECT_EQ(read_file(target).back(), '}');
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // Reading the umask means setting it, so it is set back at once. With umask 022 the expected
  // mode is 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "a new file's mode, as the user's umask makes it";
}

TEST(BridgeRunner, SaveRemovesWhatKilledSavesOfItsTargetLeftBehindAndNothingElse) {
  ScratchDir dir;
  const std::string target = dir / "projekt.json";
  write_file(target, "{}");
  write_file(dir / "inny.json", "{}");
  // Debris of three saves of `target`, killed one after another. Each of them is later made stale,
  // held or recent.
  const std::string stale = debris_of_killed_save(dir.path(), target);
  const std::string held = debris_of_killed_save(dir.path(), target);
  const std::string recent = debris_of_killed_save(dir.path(), target);
  // Debris from a save of another target, which a save of `target` must not touch.
  const std::string other_target = debris_of_killed_save(dir.path(), dir / "inny.json");
  write_file(dir / ".projekt.json.Ab12Cd", "not ours");
  // The user's own file that happens to have the name of one of ours.
  const std::string look_alike = name_of_file(stale).substr(0, name_of_file(stale).size() - 6) + "uSeR01";
  write_file(dir / look_alike, "the user's own");
  // Older than any save that still runs; `recent` is not.
  for (const auto& path : {stale, held, other_target, dir / ".projekt.json.Ab12Cd", dir / look_alike}) age(path);
  for (const auto& name : {stale, held, recent, other_target}) {
    // Each temporary name stays within 32 characters after the folder and its slash.
    EXPECT_LE(name.size(), dir.path().size() + 1 + 32) << "a short name, whatever the target's: " << name;
  }
  // A save that is still writing holds its file locked.
  const int lock = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  // An exclusive flock, as a running save would hold on its file.
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);

  // Runs one normal save of `target` and lists what is left in the folder.
  const auto left = [&] {
    EXPECT_EQ(run_bridge(ORVELLE_BRIDGE_PATH, save_project_line(target)).lines.size(), 1u);
    return files_in(dir.path());
  };
  // Only the stale debris is expected to go: the locked, the recent, the other target's and both
  // user files stay.
  std::vector<std::string> expected = {".projekt.json.Ab12Cd",
                                       name_of_file(held),
                                       name_of_file(recent),
                                       name_of_file(other_target),
                                       look_alike,
                                       "inny.json",
                                       "projekt.json"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left(), expected);

  ::close(lock);
  // Unlocked now and old, `held` is removed by the next save.
  expected.erase(std::find(expected.begin(), expected.end(), name_of_file(held)));
  EXPECT_EQ(left(), expected);
  EXPECT_EQ(read_file(dir / look_alike), "the user's own");
  // getxattr fails when the file carries no such attribute.
  EXPECT_LT(::getxattr(target.c_str(), "user.orvelle.temporary-sibling", nullptr, 0), 0)
      << "the saved file does not carry the mark of a temporary file";
}

}  // namespace
}  // namespace orvelle
