// A fresh temporary run folder for the whole-run benchmarks: Names.dat with
// every run file named run.EXT, the input as run.inp, and the process inside
// the folder until the object goes (then the folder is removed).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kelmo::bench {

class RunFolder {
 public:
  explicit RunFolder(const std::string& input) {
    namespace fs = std::filesystem;
    static constexpr const char* kExt[23] = {"inp",  "echo", "res",   "sum",  "curve", "log",  "stat", "graph",
                                             "prog", "axial", "est1", "est2", "extr",  "cancl", "eqk", "stiff",
                                             "warn", "trace", "xfer", "plot", "lin",   "sumsc", "mphi"};
    std::string tmpl = (fs::temp_directory_path() / "kelmo-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    dir_ = tmpl;
    {
      std::ofstream names(dir_ / "Names.dat");
      names << "1.0.0\nbench\nrecord three\nrecord four\n";
      for (const char* e : kExt) names << "run." << e << "\n";
      std::ofstream(dir_ / "run.inp", std::ios::binary) << input;
    }
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  ~RunFolder() {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  bool ok() const { return !dir_.empty(); }

 private:
  std::filesystem::path dir_, old_;
};

// The text of a file of tests/data.
inline std::string benchData(const std::string& name) {
  std::ifstream in(std::string(KELMO_BENCH_DATA) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace kelmo::bench
