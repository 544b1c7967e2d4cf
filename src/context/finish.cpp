// End of run: final message, timing, stop notice, summary append, closing.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/abort.h"
#include "run/format.h"
#include "run/report.h"
#include "context/stages.h"
#include "run/tables.h"

namespace kelmo {

// The final message lines of a run status.
std::vector<std::string> statusMessage(int code) {
  const std::string err = "    * ERROR IN ANALYSIS *";
  const std::string beyond = "    CURRENT DEPTH IS BEYOND THE EXTENT";
  switch (code) {
    case 0: return {"    ANALYSIS COMPLETED"};
    case 3: return {err, "    PILE LENGTH EXTENDS BELOW THE BOTTOM", "    OF THE DEEPEST LAYER, NODE"};
    case 4: return {"     *** ANALYSIS STOPPED BY USER ***"};
    case 13: return {err, "    PILE LENGTH EXTENDS BELOW THE BOTTOM", "    OF THE DEEPEST LAYER, NODE2D"};
    case 14: return {err, "    DETERMINANT OF STIFFNESS MATRIX IS ZERO"};
    case 21: return {err, "    WEAK ROCK, THE COHESIVE STRENGTH IS ZERO"};
    case 22: return {err, beyond, "    OF INPUT CURVE FOR UNIT WEIGHT"};
    case 23: return {err, beyond, "    OF INPUT CURVE FOR COHESION"};
    case 24: return {err, beyond, "    OF INPUT CURVE FOR FRICTION ANGLE"};
    case 25: return {err, beyond, "    OF INPUT CURVE FOR SIDE FRICTION"};
    // Status 26 is raised by the tip-resistance lookup.
    case 26: return {err, beyond, "    OF INPUT CURVE FOR TIP RESISTANCE"};
    case 27: return {err, beyond, "    OF INPUT CURVE FOR FRICTION ANGLE"};
    case 28: return {err, "    SILT, THE FRICTION ANGLE IS ZERO"};
    case 29: return {err, "    SILT, SLOPE ANGLE GREATER THAN FRICTION ANGLE"};
    case 30: return {err, "    SAND, THE FRICTION ANGLE IS ZERO"};
    case 31: return {err, "    SAND, SLOPE ANGLE GREATER THAN FRICTION ANGLE"};
    case 32: return {err, "     LS CURVE, E50 VALUE IS ZERO"};
    case 33: return {err, "      LS CURVE, COHESION VALUE IS ZERO"};
    case 34: return {err, "     TORQUE CURVE, E50 VALUE IS ZERO"};
    case 35: return {err, "     TORQUE CURVE, COHESION VALUE IS ZERO"};
    case 36: return {err, "     CONVERGENCE ERROR, ", "     WHILE COMPUTING AXIAL FORCES ALONG PILE"};
    case kStatusRunFiles: return {err, "    RUN FILES COULD NOT BE READ OR OPENED"};
    case kStatusInputData: return {err, "    INPUT DATA FILE IS INCOMPLETE OR INVALID"};
    case kStatusInternal: return {err, "    INTERNAL ERROR OF THE ENGINE"};
    case kStatusCapModel: return {err, "    FLEXIBLE PILE CAP MODEL FAILED"};
    case kStatusWriteFailed: return {err, "    A REPORT OR RUN FILE COULD NOT BE WRITTEN"};
    default: return {err, "    " + std::to_string(code) + ", UNKNOWN CODE"};
  }
}

namespace {

// The execution-time line of t seconds.
void timeLine(Unit& log, double t) {
  static const Format ms("(A24,I5,A3)");
  static const Format sec("(A24,I5,A4,I5,A3)");
  static const Format min("(A24,I5,A4,I5,A4,I5,A3)");
  static const Format hr("(A24,I8,A3,I5,A4,I5,A4,I5,A3)");
  const char* label = "     Execution Time    :";
  if (!(t >= 0.0)) t = 0.0;
  long long s = static_cast<long long>(t);
  long long msPart = static_cast<long long>((t - static_cast<double>(s)) * 1000.0);
  if (t < 1.0) {
    log.write(ms, {label, static_cast<long long>(t * 1000.0), " ms"});
  } else if (t < 60.0) {
    log.write(sec, {label, s, " sec", msPart, " ms"});
  } else if (t < 3600.0) {
    log.write(min, {label, s / 60, " min", s % 60, " sec", msPart, " ms"});
  } else {
    log.write(hr, {label, s / 3600, " hr", s / 60 - 60 * (s / 3600), " min", s % 60, " sec", msPart, " ms"});
  }
}

void processorLine(Unit& log, int threads, int maxThreads) {
  static const Format f("(A24,I3,A1,I2)");
  log.write(f, {"     Number Processors :", threads, "/", maxThreads});
}

void appendSummary(RunContext& c) {
  static const Format title(
      "(/,/,/,/,17X,'*****',5X,'SUMMARY FOR LOAD CASES AND COMBINATIONS ',5X,'*****')");
  Unit& scratch = c.units[unit::kSummaryScratch];
  const bool wasOpen = scratch.isOpen() && !scratch.failed();
  scratch.close();
  Unit& sum = c.units[unit::kSummary];
  sum.write(title, {});
  if (!wasOpen || !sum.isOpen()) return;
  // The scratch is read back only when it is a plain file (a device such as
  // /dev/zero would never end). Each line goes over whole, without its
  // trailing blanks; an all-blank line as one blank. WENDLINE adds the
  // closing blank. The engine writes far shorter lines than the bound.
  const std::string& path = c.files.record(26);
  if (platform::fileInfo(path, true).kind != platform::FileKind::Regular) return;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(platform::openFile(path, "rb"), &std::fclose);
  if (!in) return;
  constexpr std::size_t kBound = 1 << 16;
  auto copy = [&](std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t end = line.find_last_not_of(' ');
    sum.append(end == std::string::npos ? std::string(" ") : line.substr(0, end + 1));
    WENDLINE(sum);
    line.clear();
  };
  std::string line;
  bool pending = false;  // a line has begun
  for (int ch; (ch = std::fgetc(in.get())) != EOF;) {
    if (ch == '\n') {
      copy(line);
      pending = false;
      continue;
    }
    pending = true;
    if (line.size() < kBound) line.push_back(static_cast<char>(ch));
  }
  if (pending) copy(line);  // a last line without its line end
}

}  // namespace

void RUNTIME(RunContext& c) {
  Unit& log = c.units[unit::kLog];
  auto lock = log.hold();
  const RunTiming& t = c.solv.timing;
  timeLine(log, t.runStart);
  processorLine(log, t.threadsMax, t.maxThreads);
}

void TIMINGOUT(RunContext& c, int /*flag*/) {
  static const Format f("(A24,F10.3,A4)");
  Unit& log = c.units[unit::kLog];
  auto lock = log.hold();
  RunTiming& t = c.solv.timing;
  timeLine(log, t.caseTime);
  processorLine(log, t.threadsInUse, t.maxThreads);
  t.serialTime = t.caseTime - t.parallelTime - t.printTime;
  log.write(f, {"     Serial processing :", t.serialTime, " sec"});
  log.write(f, {"     Paral. processing :", t.parallelTime, " sec"});
  log.write(f, {"     Print. processing :", t.printTime, " sec"});
}

void RUNFINISH(RunContext& c, RunStatus& status) {
  // Every file but the log is finished and closed first, so that a report
  // that cannot be written is known before the final message is chosen. The
  // order of the steps within each file is unchanged.
  if (status == 4) {
    for (int no : {unit::kResults, unit::kSummary}) {
      c.units[no].list({"     "});
      c.units[no].list({"     *** ANALYSIS STOPPED BY USER ***"});
    }
  }
  appendSummary(c);
  for (int no : {15, 16, 32, 18, 17, 19, 14, 11, 20, 26, 27, 28, 29, 30, 33}) c.units[no].close();
  Unit& log = c.units[unit::kLog];
  log.flush();
  checkWrites(c, status);

  const int code = status;
  {
    auto lock = log.hold();
    log.list({"    "});
    for (const std::string& l : statusMessage(code)) log.list({l});
    log.flush();
  }
  RUNTIME(c);
  c.units.closeAll();
  // The log itself may fail last: the message then goes to standard error.
  checkWrites(c, status);
}

void axialFault(RunContext& c, RunStatus& status, int code, const std::string& message) {
  for (int no : {unit::kLog, unit::kResults}) {
    Unit& u = c.units[no];
    auto lk = u.hold();
    u.list({"   **** FATAL ERROR ****"});
    u.list({"   " + message});
    u.flush();
  }
  status.setIfClear(code);
}

}  // namespace kelmo
