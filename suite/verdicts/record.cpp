/*
 * Carries finished rounds through judgement to the JSON record. Conclude takes over the sets,
 * judges each one and has the lines worded from the results; Write then puts that outcome into the
 * writer as a single object. Verdicts refer to routines by index, and Write turns each index into
 * the routine's name through the set it belongs to, so sets and verdicts must stay in the same
 * order.
 */
#include "suite/verdicts/record.h"

#include "suite/verdicts/text.h"

namespace verdicts {

namespace {

// Writes keys into an object that the caller has already opened, and leaves it open, so the caller
// can put the routine's name before them.
void Summary(const rounds::Summary& s, const std::vector<double>& blocks, Json& out) {
  out.Key("median").Number(s.median).Key("low").Number(s.low).Key("high").Number(s.high);
  out.Key("faster").Integer(s.faster).Key("slower").Integer(s.slower);
  out.Key("block_medians").BeginArray();
  for (double m : blocks) out.Number(m);
  out.EndArray();
}

// Writes the value for a key already written; null keeps the key in the record where nothing was
// measured.
void Optional(const std::optional<double>& value, Json& out) {
  if (value)
    out.Number(*value);
  else
    out.Null();
}

}  // namespace

Outcome Conclude(const Settings& settings, std::vector<Set> sets, const Busy& busy) {
  // The sets are moved into the outcome, so everything below reads outcome.sets and no longer the
  // parameter.
  Outcome outcome{settings, std::move(sets), {}, busy, {}};
  // One verdict is added per set, in order, which lets Write pair them by index. Judge throws on a
  // set without rounds, sizes or a candidate, and then no outcome is returned.
  for (const Set& set : outcome.sets) outcome.verdicts.push_back(Judge(set));
  // The count comes from the times actually held, here those of the first set; the setting serves
  // only when there are no sets.
  const int rounds = outcome.sets.empty() ? settings.rounds : static_cast<int>(outcome.sets[0].ns.size());
  outcome.lines = Printed(rounds, settings.batch_us, outcome.sets, outcome.verdicts, busy);
  return outcome;
}

// Out must be ready for a value: at the start of a document, inside an array, or just after a key.
// The order of calls below is the order of the keys in the record.
void Write(const Outcome& outcome, Json& out) {
  const int rounds = outcome.sets.empty() ? outcome.settings.rounds : static_cast<int>(outcome.sets[0].ns.size());
  // The ratios are all 1 because only the rank and coverage of the interval are read from this
  // summary, for that number of rounds.
  const rounds::Summary shape = rounds::Summarize(std::vector<double>(static_cast<std::size_t>(rounds), 1.0));
  out.BeginObject();
  out.Key("rounds").Integer(rounds).Key("batch_us").Number(outcome.settings.batch_us);
  out.Key("seed").Integer(outcome.settings.seed).Key("content").String("zeros").Key("offset").Integer(0);
  out.Key("rank").Integer(shape.rank).Key("coverage").Number(shape.coverage);
  // The rounds of each block, and how busy the machine was during them (null where not told).
  const Busy& busy = outcome.busy;
  out.Key("blocks").BeginArray();
  for (int count : busy.blocks) out.Integer(count);
  out.EndArray().Key("block_starts_s").BeginArray();
  for (double start : busy.starts) out.Number(start);
  out.EndArray().Key("span_s").Number(busy.span).Key("busy").BeginObject();
  // The chain stops after a key wherever its value may be absent; the next statement must write
  // that value or null, or the writer throws at the following key.
  out.Key("seconds").Number(busy.seconds).Key("load_average");
  Optional(busy.load_average, out);
  out.Key("processors").Integer(busy.processors).Key("processor");
  if (busy.processor)
    out.Integer(*busy.processor);
  else
    out.Null();
  out.Key("waited");
  Optional(busy.waited, out);
  out.Key("stolen");
  Optional(busy.stolen, out);
  out.Key("machine");
  Optional(busy.machine, out);
  // True as soon as BusyReasons returns at least one reason.
  out.Key("warning").Bool(!BusyReasons(busy).empty()).EndObject();
  out.Key("sets").BeginArray();
  for (std::size_t i = 0; i < outcome.sets.size(); ++i) {
    const Set& set = outcome.sets[i];
    const Verdict& v = outcome.verdicts[i];
    out.BeginObject();
    out.Key("family").String(set.family).Key("low").Integer(set.low).Key("high");
    // A range without an upper end is held as 0 and written as null, so a reader does not take it
    // for a limit of 0 bytes.
    if (set.high != 0)
      out.Integer(set.high);
    else
      out.Null();
    // "throughput": independent calls over the same bytes; "latency": dependent calls; "stream":
    // independent calls, each over the next part of a buffer larger than the last-level cache.
    out.Key("mode").String(set.latency ? "latency" : set.stream ? "stream" : "throughput");
    // Each set writes its own count, since it may have had fewer rounds than the one at the top of
    // the record.
    out.Key("rounds").Integer(static_cast<int64_t>(set.ns.size()));
    out.Key("sizes").BeginArray();
    for (uint32_t size : set.sizes) out.Integer(size);
    out.EndArray().Key("routines").BeginArray();
    for (const std::string& routine : set.routines) out.String(routine);
    // Their names in the lines: what one installs and calls, ours marked.
    out.EndArray().Key("titles").BeginArray();
    for (const std::string& title : set.titles) out.String(title);
    out.EndArray().Key("read_limit");
    // The limit is an index into the routines, so its name here matches one entry of the list
    // above.
    if (set.limit)
      out.String(set.routines[*set.limit]);
    else
      out.Null();
    out.Key("core_ghz");
    Optional(set.ghz, out);
    out.Key("fastest").String(set.routines[v.fastest]).Key("gbps").Number(v.gbps).Key("cycles_per_byte");
    Optional(v.cycles_per_byte, out);
    out.Key("share_of_read_limit");
    Optional(v.share, out);
    out.Key("ties").BeginArray();
    for (const Judged& tie : v.ties) {
      out.BeginObject().Key("routine").String(set.routines[tie.routine]);
      Summary(tie.over, tie.blocks, out);
      out.EndObject();
    }
    out.EndArray().Key("next");
    // Absent when no routine qualifies, for example when every other one is tied with the fastest.
    if (v.next) {
      out.BeginObject().Key("routine").String(set.routines[v.next->routine]);
      Summary(v.next->over, v.next->blocks, out);
      out.EndObject();
    } else {
      out.Null();
    }
    // In a streaming set, those within MemoryBound of the read limit's time: two or more are tied.
    out.Key("memory_bound").BeginArray();
    for (const Judged& b : v.bound) {
      out.BeginObject().Key("routine").String(set.routines[b.routine]);
      Summary(b.over, b.blocks, out);
      out.EndObject();
    }
    out.EndArray();
    // Over the read limit's time: "size" null for the whole range.
    out.Key("read_limit_beaten").BeginArray();
    // One routine can appear several times, once for the range and once for each size at which it
    // beat the limit.
    for (const Beaten& b : v.beaten) {
      out.BeginObject().Key("routine").String(set.routines[b.routine]).Key("size");
      if (b.size)
        out.Integer(*b.size);
      else
        out.Null();
      Summary(b.over, b.blocks, out);
      out.EndObject();
    }
    // ns[round][routine][size], to nine digits: enough to judge them again to the same lines.
    out.EndArray().Key("ns").BeginArray();
    for (const auto& round : set.ns) {
      out.BeginArray();
      for (const auto& routine : round) {
        out.BeginArray();
        // Nine digits keep the largest part of the record short; the other numbers are written
        // with the default 17.
        for (double ns : routine) out.Number(ns, 9);
        out.EndArray();
      }
      out.EndArray();
    }
    out.EndArray().EndObject();
  }
  out.EndArray();
  out.Key("ceiling_beaten").Bool(CeilingBeaten(outcome.verdicts));
  out.Key("lines").BeginArray();
  for (const std::string& line : outcome.lines) out.String(line);
  // Closes the lines and then the object opened at the top, so the writer is back at the level
  // where Write found it.
  out.EndArray().EndObject();
}

}  // namespace verdicts
