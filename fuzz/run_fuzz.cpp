// libFuzzer target: one whole run of the engine on the fuzzed input data
// file, in a fresh folder with a valid Names.dat. Any status is fine; a
// crash, a hang, a leak or a sanitizer report is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "main/driver.h"

namespace {

namespace fs = std::filesystem;

const char* const kExt[23] = {"inp",   "echo",  "res",   "sum",  "curve", "log",  "stat",  "graph",
                              "prog",  "axial", "est1",  "est2", "extr",  "cancl", "eqk",  "stiff",
                              "warn",  "trace", "xfer",  "plot", "lin",   "sumsc", "mphi"};

// The folder of the runs, removed when the fuzzer ends.
// (Kept for the life of the process: the exit handler still needs it.)
const fs::path& base() {
  static const fs::path* b = [] {
    std::string tmpl = (fs::temp_directory_path() / "kelmo-fuzz-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    auto* p = new fs::path(tmpl);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(base(), ec);
    });
    return p;
  }();
  return *b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path dir = base() / "run";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  {
    std::ofstream names(dir / "Names.dat", std::ios::binary);
    names << "1.0.0\nfuzz\nrecord three\nrecord four\n";
    for (const char* e : kExt) names << "run." << e << "\n";
  }
  std::ofstream(dir / "run.inp", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                         static_cast<std::streamsize>(size));
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  kelmo::ikelmo(10);
  fs::current_path(old);
  return 0;
}
