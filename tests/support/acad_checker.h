#pragma once
// The drawing tests' view of what was sent to AutoCAD: the recorded
// transactions read by the AutoCAD stand-in's command line (standin/acad),
// which keeps the entities they make (with the colour current at the time)
// and notes every answer that does not fit the prompt it reaches, the places
// where AutoCAD's command line would get out of step. Two idioms the drawings
// use on purpose are accepted and only noted: a circle's radius sent again on
// its own right after that circle, and a "+" in front of a coordinate.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "acad/commandline.h"

namespace acadcheck {

using acad::Entity;
using acad::Kind;
using acad::Point;
using Fault = acad::Note;

class Checker {
public:
    // Feeds one recorded transaction (UTF-8 text with its carriage returns).
    void feed(std::string_view transaction) { line_.receive(transaction); }
    void feedAll(const std::vector<std::string>& transactions) { line_.receiveAll(transactions); }

    const std::deque<Entity>& entities() const { return line_.drawing().entities(); }
    std::vector<Entity> entities(Kind kind) const { return line_.drawing().entities(kind); }
    // Every answer that did not fit its prompt.
    const std::vector<Fault>& faults() const { return line_.faults(); }
    // The idioms accepted on purpose, where they occurred.
    const std::vector<Fault>& tolerated() const { return line_.tolerated(); }

    bool atCommandPrompt() const { return line_.idle(); }
    std::string promptName() const { return std::string(line_.promptName()); }
    const std::string& colour() const { return line_.colour(); }
    // The colour names set by colour commands, in order.
    const std::vector<std::string>& coloursSet() const { return line_.coloursSet(); }

    // All faults as one readable text (for test messages).
    std::string report() const;

    const acad::CommandLine& commandLine() const { return line_; }

private:
    acad::CommandLine line_;
};

// Reads a recorded stream from the start.
Checker Check(const std::vector<std::string>& transactions);

}  // namespace acadcheck
