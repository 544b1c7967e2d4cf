// A fixture of tests/data read, converted and echoed in a hand-built
// context, ready for the end-of-run output (Table N, the plot file); and
// small readers of the files it writes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "run/hand_context.h"
#include "context/stages.h"
#include "input/input.h"
#include "echo/echo.h"
#include "run/tables.h"

namespace kelmo::test {

inline std::string fixtureText(const std::string& name) {
  std::ifstream in(std::string(KELMO_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the first occurrence of `from` (which must be there).
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// One line of a fixture replaced (the replacement may hold several lines);
// the test fails when the line is not `from`.
struct LineEdit {
  int line;  // 1-based
  const char* from;
  const char* to;
};

inline std::string editedFixture(const std::string& name, const std::vector<LineEdit>& edits) {
  std::vector<std::string> lines = splitLines(fixtureText(name));
  for (const LineEdit& e : edits) {
    EXPECT_EQ(lines.at(static_cast<std::size_t>(e.line - 1)), e.from) << name << " line " << e.line;
    lines.at(static_cast<std::size_t>(e.line - 1)) = e.to;
  }
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// The result lines of the status file (those that begin with a code).
inline std::vector<std::string> resultLines(const std::string& status) {
  std::vector<std::string> out;
  for (const std::string& l : splitLines(status))
    if (l.size() > 5 && l[0] == ' ' && l[4] >= '0' && l[4] <= '9') out.push_back(l);
  return out;
}

// The input with every case's thread request (record 1 "0 0 0 1 1 100 100")
// set to `threads`; `cases` such records must be there.
inline std::string withThreadRequest(std::string text, int threads, int cases) {
  const std::string from = "\n0 0 0 1 1 100 100\n", to = "\n0 0 " + std::to_string(threads) + " 1 1 100 100\n";
  int found = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()), ++found)
    text.replace(at, from.size(), to);
  EXPECT_EQ(found, cases);
  return text;
}

// Records of the run-file list: echo report, results, curves file, log,
// plot file.
constexpr int kEchoRec = 6;
constexpr int kResultsRec = 7;
constexpr int kCurvesRec = 9;
constexpr int kLogRec = 10;
constexpr int kPlotRec = 24;

// A whole run of `input` in a fresh folder; its status is expected to be
// `expect` (the log is shown when it is not).
inline std::unique_ptr<TempRun> wholeRun(const std::string& input, int expect = 0) {
  auto t = std::make_unique<TempRun>();
  t->writeNames();
  t->writeInput(input);
  EXPECT_EQ(t->run(), expect) << t->read(kLogRec);
  return t;
}

// The input read, converted and echoed (the plot file opened by the reader).
struct Prepared {
  HandContext h{{kEchoRec, kResultsRec, kCurvesRec, kLogRec}};
  RunContext& c = *h.c;
  RunStatus status{0};
  explicit Prepared(const std::string& input) {
    h.t.writeInput(input);
    c.units[unit::kInput].open(h.t.path(5).string(), UnitMode::Read, "input data file", 41);
    READINPUT(c, status);
    UNITNORM(c, status);
    c.units[unit::kInput].close();
    INPUTECHO(c, status);
    EXPECT_EQ(status, 0) << h.t.read(kLogRec);
  }
  // Closes every unit and returns a file of the run-file list.
  std::string file(int record) { return h.text(record); }
};

// Splits an unformatted sequential file into its records, checking that the
// length before and after each record agree.
inline std::vector<std::string> rawRecords(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    std::int32_t n = 0, m = -1;
    std::memcpy(&n, bytes.data() + at, 4);
    if (n < 0 || at + 8 + static_cast<std::size_t>(n) > bytes.size()) break;
    out.push_back(bytes.substr(at + 4, static_cast<std::size_t>(n)));
    std::memcpy(&m, bytes.data() + at + 4 + static_cast<std::size_t>(n), 4);
    EXPECT_EQ(m, n) << "record frame";
    at += 8 + static_cast<std::size_t>(n);
  }
  EXPECT_EQ(at, bytes.size()) << "trailing bytes";
  return out;
}

inline std::int32_t intAt(const std::string& rec, std::size_t off) {
  std::int32_t v = 0;
  std::memcpy(&v, rec.data() + off, 4);
  return v;
}
inline double realAt(const std::string& rec, std::size_t off) {
  double v = 0;
  std::memcpy(&v, rec.data() + off, 8);
  return v;
}

// A p-y, axial or torsion block of a text plot file: per node its record,
// its flag record and its points (number, abscissa, ordinate).
struct PlotNode {
  int j = 0;
  double X = 0.0;
  std::vector<int> flag;
  std::vector<std::array<double, 3>> pts;
};
inline std::vector<int> intsOf(const std::string& line) {
  std::vector<int> v;
  std::istringstream in(line);
  for (int k; in >> k;) v.push_back(k);
  return v;
}
inline std::vector<PlotNode> plotBlock(const std::vector<std::string>& lines, int p, int type) {
  std::vector<PlotNode> out;
  std::size_t i = 1;  // after the file header
  for (; i < lines.size(); ++i) {
    const auto v = intsOf(lines[i]);
    if (v.size() == 3 && v[0] == p && v[2] == type && lines[i].find('.') == std::string::npos) break;
  }
  if (i == lines.size()) return out;
  const int nodes = intsOf(lines[i])[1];
  ++i;
  for (int n = 0; n < nodes && i + 1 < lines.size(); ++n) {
    PlotNode node;
    std::istringstream in(lines[i++]);
    in >> node.j >> node.X;
    node.flag = intsOf(lines[i++]);
    const int count = node.flag.size() >= 2 ? node.flag[1] : 0;
    for (int k = 0; k < count && i < lines.size(); ++k) {
      std::istringstream pin(lines[i++]);
      std::array<double, 3> pt{};
      pin >> pt[0] >> pt[1] >> pt[2];
      node.pts.push_back(pt);
    }
    out.push_back(node);
  }
  return out;
}

}  // namespace kelmo::test
