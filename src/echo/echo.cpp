// INPUTECHO: the echo report (unit 32) and the derived tables, in a fixed
// order; the frame lines, Table B and the cap width of the analysis.
#include "echo/echo.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "run/convert.h"
#include "run/format.h"
#include "run/modes.h"
#include "run/tables.h"
#include "soil/lateral/soilchecks.h"

namespace kelmo {

// Runs the echo steps in a fixed order, and after every step that takes status it returns on a
// nonzero status, so no later table is written once a step fails. echoFrame and echoLoads take no
// status and cannot stop the run here. The p-y request table runs only when PYOUTMODE is a printed
// mode, and the user p-y table only when USERPYOPT is exactly 1.
void INPUTECHO(RunContext& c, RunStatus& status) {
  const RunState& s = c.state;
  // echoFrame ends by overwriting sv.CAPWIDTH with the width the analysis uses. Every step after
  // it therefore sees that width in c.solv, not the input width.
  echoFrame(c);
  echoLoads(c);
  echoPileTable(c, status);
  if (status != 0) return;
  echoProperties(c, status);
  if (status != 0) return;
  checkPySoilInput(c);
  echoSoil(c, status);
  if (status != 0) return;
  if (isPrintedPyMode(s.PYOUTMODE)) {
    echoPyRequests(c, status);
    if (status != 0) return;
  }
  if (s.USERPYOPT == 1) {
    echoUserPy(c, status);
    if (status != 0) return;
  }
  echoHeadCurves(c, status);
  if (status != 0) return;
  echoMomentCurvature(c, status);
  if (status != 0) return;
  echoReductions(c, status);
}

void echoFrame(RunContext& c) {
  static const Format fOpen("(/,/)");
  static const Format fTitle("(/,/,/,16X,'*****',5X,'INPUT INFORMATION',5X,'*****')");
  static const Format fTitleLine("(/,/,5X,20A4)");
  static const Format fType("(/,5X,'ANALYSIS TYPE = ',I1,'D ANALYSIS',5X)");
  static const Format fBatter("(/,5X,'ADJUST DEPTH FOR BATTER PILES')");
  static const Format fGenerate("(/,5X,'GENERATE LOAD-DISP (AND T-R) CURVES BASED ON',' SOIL PROFILE')");
  static const Format fExtend("(/,5X,'EXTEND INTERPOLATION FOR L-DP (AND T-R) CURVES')");
  static const Format fUnits("(/,5X,'UNITS SYSTEM  = ',A4)");
  static const Format fTableB("(/,/,/,5X,'* TABLE B *  PILE CAP OPTIONS')");
  static const Format fDims(
      "(/,5X,'LENGTH,YY    ( ',A2,' ) = ',1P,G12.4,'   ',/,5X,'WIDTH, ZZ    ( ',A2,' ) = ',G12.4,'   ',/,"
      "5X,'THICKNESS,XX ( ',A2,' ) = ',G12.4)");
  static const Format fEqDiam("(5X,'EQ. DIAMETER ( ',A2,' ) = ',1P,G12.4)");
  static const Format fNotConsidered(
      "(/,5X,'* PILE CAP DIMENSIONS ARE NOT CONSIDERED',/,5X,'  FOR THE PILE GROUP ANALYSIS ',/)");
  static const Format fEmbedded(
      "(/,5X,'* PILE CAP IS EMBEDDED AND PASSIVE EARTH',/,5X,'  RESISTANCE IN FRONT OF PILE CAP WILL ',"
      "'BE CONSIDERED',/)");
  static const Format fEqLoad("(5X,'- USING EQUIVALENT LATERAL LOAD')");
  static const Format fEqSpring("(5X,'- USING EQUIVALENT LATERAL SPRING')");
  static const Format fIncrements("(5X,'  INCREMENTS = ',I5)");
  static const Format fSoilData("(5X,'- USE SOIL MODEL FROM SOIL DATA')");
  static const Format fFhdSoil("(5X,'- USE FHD MODEL BASED ON SOIL ','PARAMETERS')");
  static const Format fFhdGiven("(5X,'- USE FHD MODEL, PARAMETERS:    ')");
  static const Format fFhdValues(
      "(5X,'  K50    (',A3,'/',A2,'/',A2,') = ',1P,G12.4,'   ',/,5X,'  F ULT  (',A3,'/',A2,')    = ',G12.4,'   ',/,"
      "5X,'  Y MAX  (',A2,')        = ',G12.4)");

  Unit& u = c.units[unit::kEcho];
  const RunState& s = c.state;
  SolvCtl& sv = c.solv;
  const UnitStr& us = c.ustr;

  // Frame.
  c.titles.endWord = "END ";
  u.write(fOpen, {});
  u.write(fTitle, {});
  std::string title = c.titles.title[0];
  // Pads with blanks or cuts the first title to exactly 80 characters, so the twenty
  // four-character slices below always stay inside the string. A 10-character title yields words 1
  // to 3 from its text and words 4 to 20 as blanks.
  title.resize(80, ' ');
  // The title line as its 20 words of four characters.
  std::vector<FmtArg> words;
  for (std::size_t k = 0; k < 20; ++k) words.emplace_back(std::string_view(title).substr(4 * k, 4));
  u.write(fTitleLine, FmtArgs(words));
  u.write(fType, {s.ANALDIM});
  if (s.BATTERADJ == 1) u.write(fBatter, {});
  if (s.GENCURVEOPT == 1) {
    u.write(fGenerate, {});
    if (s.EXTINTERP == 1) u.write(fExtend, {});
  }
  // The reader accepts unit systems 1 to 3 only.
  u.write(fUnits, {isInchPound(s) ? "ENGL" : (isMetreKN(s) ? "METR" : "OPEN")});

  // Table B: pile cap options.
  if (hasPassiveCap(s) || sv.CAPLENGTH + sv.CAPWIDTH + sv.CAPTHICK > 1e-10) {
    const std::string& ft = us.outLenS;
    u.write(fTableB, {});
    // The dimensions go through INTOFT to the output length unit named by outLenS, so the echo
    // shows the input values before the width is rewritten at the end of this function.
    u.write(fDims, {ft, INTOFT(c.state, sv.CAPLENGTH), ft, INTOFT(c.state, sv.CAPWIDTH), ft,
                    INTOFT(c.state, sv.CAPTHICK)});
    if (sv.CAPEQDIAM > 0.0) u.write(fEqDiam, {ft, INTOFT(c.state, sv.CAPEQDIAM)});
    u.write(hasPassiveCap(s) ? fEmbedded : fNotConsidered, {});
    // Only the own-parameters option prints the embedment method and soil model lines; the other
    // passive options print just the embedded note above.
    if (s.CAPPASSOPT == static_cast<int>(CapPass::kOwnParameters)) {  // 3 and above are read, not shown
      const CapEmbed& ce = c.input.CAPEMBED;
      // Method 0 prints the equivalent-load line; any other value prints the equivalent-spring
      // line followed by its increment count NINC.
      if (ce.CAPEMBMETH == 0) {
        u.write(fEqLoad, {});
      } else {
        u.write(fEqSpring, {});
        u.write(fIncrements, {ce.NINC});
      }
      // Soil model 0 uses the soil data and 1 uses FHD from the soil parameters. Any other value
      // prints the given K50, FULT and YMAX unconverted, labelled with the input force and length
      // units.
      if (ce.soilModel == 0) {
        u.write(fSoilData, {});
      } else if (ce.soilModel == 1) {
        u.write(fFhdSoil, {});
      } else {
        const std::string& f = us.inForceS;
        const std::string& l = us.inLenS;
        u.write(fFhdGiven, {});
        u.write(fFhdValues, {f, l, l, ce.K50, f, l, ce.FULT, l, ce.YMAX});
      }
    }
  }

  // The cap width that the analysis uses: the plan diagonal in space runs,
  // and the equivalent diameter of an embedded cap when one is given.
  if (isSpace(s)) sv.CAPWIDTH = std::sqrt(sv.CAPLENGTH * sv.CAPLENGTH + sv.CAPWIDTH * sv.CAPWIDTH);
  // Runs after the diagonal, so for a passive cap a positive equivalent diameter replaces the
  // diagonal as well as the input width.
  if (hasPassiveCap(s) && sv.CAPEQDIAM > 0.0) sv.CAPWIDTH = sv.CAPEQDIAM;
}

}  // namespace kelmo
