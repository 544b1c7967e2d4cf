// libFuzzer target: the free-form reader alone. The first bytes choose the
// reads (fixed-layout lines, records of integers, reals and texts), the rest
// is the file. Every failure must be the reader's abort; anything else (a
// crash, a sanitizer report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "run/abort.h"
#include "run/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kScript = 16;
  const std::size_t n = size < kScript ? size : kScript;
  const std::string script(reinterpret_cast<const char*>(data), n);
  kelmo::FreeReader rd = kelmo::FreeReader::fromText(
      std::string(reinterpret_cast<const char*>(data) + n, size - n), "input data file", kelmo::kStatusInputData);
  try {
    for (int pass = 0; pass < 64 && !rd.atEnd(); ++pass) {
      for (char op : script) {
        const unsigned k = static_cast<unsigned char>(op);
        switch (k % 6) {
          case 0:
            rd.line(static_cast<int>(k % 97), "a fixed-layout line");
            break;
          case 1: {
            auto rec = rd.record("a record of integers");
            int v = 0;
            for (unsigned i = 0; i < k % 7 + 1; ++i) rec.get(v, "an integer");
            break;
          }
          case 2: {
            auto rec = rd.record("a record of reals");
            double v = 0.0;
            for (unsigned i = 0; i < k % 7 + 1; ++i) rec.get(v, "a real");
            break;
          }
          case 3: {
            auto rec = rd.record("a record of texts");
            std::string v;
            for (unsigned i = 0; i < k % 5 + 1; ++i) rec.get(v, "a text");
            break;
          }
          case 4: {
            auto rec = rd.record("a mixed record");
            rec.getInt("an integer");
            rec.getReal("a real");
            std::string v;
            rec.get(v, "a text");
            break;
          }
          default:
            rd.tryLine(80);
            break;
        }
      }
    }
  } catch (const kelmo::RunAbort&) {
    // The reader's own failure: a message with file and line.
  }
  return 0;
}
