// SPDX-License-Identifier: MIT
// trace.h - the trace: one JSON object per line, {"t": <virtual ms>, "ev":
// "<name>", ...fields}, built by every layer and written where the runtime says.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace nebulark::detail {

// The runtime opens the trace; `trace_sink` receives each finished line
// (without its newline). nullptr switches tracing off.
void set_trace_sink(void (*sink)(std::string_view line), bool draw_calls);

bool tracing();        // a trace file is open
bool tracing_draw();   // --trace-draw: drawing calls are recorded too

class TraceEvent {
public:
    explicit TraceEvent(std::string_view ev);  // starts the object with t and ev
    TraceEvent(std::string_view ev, double t_ms);  // an event that happened at t_ms, not now
    TraceEvent& num(std::string_view key, double value);
    TraceEvent& str(std::string_view key, std::string_view value);
    // A file name: valid UTF-8 as it is, each other byte 0xHH as \udcHH (a lone
    // low surrogate, which no text holds), so that the bytes can be recovered
    // (in Python: .encode("utf-8", "surrogateescape")). str() instead writes
    // each byte above 0x7E as the character of that number, as drawn texts are.
    TraceEvent& path(std::string_view key, std::string_view value);
    TraceEvent& boolean(std::string_view key, bool value);
    TraceEvent& ints(std::string_view key, std::initializer_list<int> values);  // a JSON array
    TraceEvent& ints(std::string_view key, const int* values, std::size_t count);
    TraceEvent& null(std::string_view key);
    void emit();  // writes the line (no-op when not tracing)
    std::string finish();  // the line emit() would write, for the caller to write
private:
    std::string line_;
};

// A drawing call for --trace-draw: {"ev":"draw","op":name,"args":[...]}.
void trace_draw(std::string_view op, std::initializer_list<int> args);

}  // namespace nebulark::detail
