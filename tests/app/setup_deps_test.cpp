// scripts/setup-deps on a machine of its own making: a folder of commands is
// the whole PATH, so make, cmake and g++ are missing, and stand-ins for
// apt-get, id and sudo decide how the installation goes. Nothing is
// installed on the machine that runs the tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/portable.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string quote(const std::string& s) { return kelmo::test::quoteArg(s); }

// The last line of a text without its line end.
std::string lastLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const std::size_t nl = text.rfind('\n');
  return nl == std::string::npos ? text : text.substr(nl + 1);
}

fs::path tool(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/bin"})
    if (fs::exists(fs::path(dir) / name)) return fs::path(dir) / name;
  return {};
}

// How the stand-in apt-get behaves.
enum class Apt { Installs, UpdateAndInstallFail, InstallFails };

class SetupDeps : public ::testing::Test {
 protected:
  void SetUp() override {
    KELMO_POSIX_ONLY("scripts/setup-deps is a bash script for Debian");
    dir_ = kelmo::test::makeTempDir("kelmo-setup-");
    ASSERT_FALSE(dir_.empty());
    bin_ = dir_ / "bin";
    fs::create_directory(bin_);
    // What the script itself needs besides bash's built-ins.
    for (const char* name : {"bash", "env", "sed", "cut", "mktemp", "rm", "chmod"}) {
      const fs::path t = tool(name);
      if (t.empty()) GTEST_SKIP() << "no " << name;
      fs::create_symlink(t, bin_ / name);
    }
    bash_ = tool("bash").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void script(const std::string& name, const std::string& body) {
    const fs::path p = bin_ / name;
    std::ofstream(p) << "#!" << bash_ << "\n" << body;
    fs::permissions(p, fs::perms::owner_all);
  }

  // The stand-in apt-get: it records its arguments and, when it installs,
  // leaves make, cmake and g++ behind.
  void apt(Apt how) {
    const std::string log = quote((dir_ / "apt.txt").string()), bin = quote(bin_.string());
    std::string body = "echo \"$*\" >>" + log + "\n";
    body += "case \"$1\" in\n  update)\n";
    body += how == Apt::UpdateAndInstallFail
                ? "    echo 'E: Failed to fetch the package lists: no registry' >&2; exit 100 ;;\n"
                : "    exit 0 ;;\n";
    body += "  install)\n";
    if (how == Apt::Installs) {
      const std::string shebang = "#!" + bash_ + "\\n";
      body += "    printf '" + shebang + "exit 0\\n' >" + bin + "/make\n";
      body += "    printf '" + shebang + "echo \"cmake version 3.25.1\"\\n' >" + bin + "/cmake\n";
      body += "    printf '" + shebang + "exit 0\\n' >" + bin + "/g++\n";
      body += "    " + quote(tool("chmod").string()) + " +x " + bin + "/make " + bin + "/cmake " + bin +
              "/g++; exit 0 ;;\n";
    } else {
      body += "    echo 'E: Unable to locate package make' >&2; exit 100 ;;\n";
    }
    body += "esac\n";
    script("apt-get", body);
  }

  // Runs the script as user `uid` (0: root) with the options `args`; returns
  // its exit status.
  int run(int uid, const std::string& args = "") {
    script("id", "echo " + std::to_string(uid) + "\n");
    const fs::path setup = fs::path(KELMO_TEST_DATA) / ".." / ".." / "scripts" / "setup-deps";
    const std::string cmd = "PATH=" + quote(bin_.string()) + " " + quote(bash_) + " " + quote(setup.string()) + " " +
                            args + " >" + quote((dir_ / "out.txt").string()) + " 2>" +
                            quote((dir_ / "err.txt").string());
    const int status = kelmo::test::shellStatus(std::system(cmd.c_str()));
    out_ = slurp(dir_ / "out.txt");
    err_ = slurp(dir_ / "err.txt");
    apt_ = slurp(dir_ / "apt.txt");
    localedef_ = slurp(dir_ / "localedef.txt");
    return status;
  }

  // make, cmake and g++ there; `locale -a` names C, C.utf8 and POSIX, and
  // de_DE.utf8 once the stand-in localedef has made it (when `makes`).
  void buildToolsAndLocales(bool makes) {
    script("make", "exit 0\n");
    script("cmake", "echo 'cmake version 3.25.1'\n");
    script("g++", "exit 0\n");
    const std::string made = quote((dir_ / "made").string());
    script("locale", "printf 'C\\nC.utf8\\nPOSIX\\n'; [ -f " + made + " ] && echo de_DE.utf8; exit 0\n");
    script("localedef", "echo \"$*\" >>" + quote((dir_ / "localedef.txt").string()) + "\n" +
                            (makes ? "echo >" + made + "\n" : "echo 'localedef: cannot make it' >&2; exit 1\n"));
  }

  fs::path dir_, bin_;
  std::string bash_, out_, err_, apt_, localedef_;
};

// As root: the package lists are updated, then only the missing packages are
// installed, without the recommended ones.
TEST_F(SetupDeps, InstallsWhatIsMissingWithoutRecommends) {
  apt(Apt::Installs);
  EXPECT_EQ(run(0), 0) << out_ << err_;
  EXPECT_EQ(out_, "setup-deps: installing make cmake g++\n");
  EXPECT_EQ(apt_, "update -q\ninstall -y -q --no-install-recommends make cmake g++\n");
  EXPECT_EQ(err_, "");
  // Nothing left to do the second time.
  fs::remove(dir_ / "apt.txt");
  EXPECT_EQ(run(0), 0) << out_ << err_;
  EXPECT_EQ(out_, "");
  EXPECT_EQ(apt_, "");
}

// apt-get fails (no registry, a package it cannot find): after apt's own
// messages the script names, in one line, the packages it could not install.
TEST_F(SetupDeps, NamesWhatItCouldNotInstall) {
  for (Apt how : {Apt::UpdateAndInstallFail, Apt::InstallFails}) {
    apt(how);
    fs::remove(dir_ / "apt.txt");
    EXPECT_EQ(run(0), 1) << out_ << err_;
    EXPECT_NE(err_.find("E: Unable to locate package make\n"), std::string::npos) << err_;
    EXPECT_EQ(lastLine(err_), "setup-deps: apt-get failed (see its messages above); could not install: make cmake g++")
        << err_;
    EXPECT_EQ(apt_, "update -q\ninstall -y -q --no-install-recommends make cmake g++\n");
  }
}

// Neither root nor sudo: the command to run as root, updating the package
// lists first (an image may come with none).
TEST_F(SetupDeps, TellsANonRootUserWhatToRun) {
  apt(Apt::Installs);
  EXPECT_EQ(run(1000), 1) << out_ << err_;
  EXPECT_EQ(err_,
            "setup-deps: this machine lacks: make cmake g++\n"
            "setup-deps: install them as root:  apt-get update && apt-get install --no-install-recommends make cmake "
            "g++\n");
  EXPECT_EQ(apt_, "");
}

// With --test the locale de_DE.UTF-8 of the tests is made when missing, by
// localedef as root, after the packages; --check names it; a user who is
// neither root nor has sudo is told what to run. The machine's own test
// libraries and locale sources are looked for where they are installed.
TEST_F(SetupDeps, MakesTheTestLocaleWhenMissing) {
  for (const char* f : {"/usr/include/gtest/gtest.h", "/usr/include/benchmark/benchmark.h",
                        "/usr/share/i18n/locales/de_DE"})
    if (!fs::exists(f)) GTEST_SKIP() << "no " << f << " (scripts/setup-deps --test installs it)";
  const std::string made = "setup-deps: making the locale de_DE.UTF-8\n";
  const std::string call = "-i de_DE -f UTF-8 de_DE.UTF-8\n";
  const struct {
    const char* name;
    int uid;
    const char* args;
    bool makes;  // the stand-in localedef makes the locale
    int status;
    std::string out, err, localedef;
  } cases[] = {
      {"as root", 0, "--test", true, 0, made, "", call},
      {"check", 0, "--check --test", true, 1, "", "setup-deps: missing locale: de_DE.UTF-8\n", ""},
      {"neither root nor sudo", 1000, "--test", true, 1, "",
       "setup-deps: this machine lacks the locale de_DE.UTF-8\n"
       "setup-deps: make it as root:  localedef -i de_DE -f UTF-8 de_DE.UTF-8\n",
       ""},
      {"localedef fails", 0, "--test", false, 1, made,
       "localedef: cannot make it\n"
       "setup-deps: could not make the locale de_DE.UTF-8 (see the messages of localedef above)\n",
       call},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    buildToolsAndLocales(k.makes);
    fs::remove(dir_ / "made");
    fs::remove(dir_ / "localedef.txt");
    EXPECT_EQ(run(k.uid, k.args), k.status) << out_ << err_;
    EXPECT_EQ(out_, k.out);
    EXPECT_EQ(err_, k.err);
    EXPECT_EQ(localedef_, k.localedef);
    EXPECT_EQ(apt_, "");  // no package was missing
  }
  // Once made, nothing is left to do.
  buildToolsAndLocales(true);
  fs::remove(dir_ / "made");
  fs::remove(dir_ / "localedef.txt");
  EXPECT_EQ(run(0, "--test"), 0) << out_ << err_;
  EXPECT_EQ(run(0, "--test"), 0) << out_ << err_;
  EXPECT_EQ(out_, "");
  EXPECT_EQ(localedef_, call);
}

}  // namespace
