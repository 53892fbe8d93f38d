// The end of a copy job that ended by itself: the watcher's summary and offer, the power-off,
// and the two option boxes that exclude each other.
#pragma once

#include <string>

namespace vcl {
class TPCheck;
}

namespace engines {

struct JobWindow;

// Timer2Timer: once the pause button is disabled, switches the watcher off, shows the summary
// when its box is ticked and offers to add a source medium that had unreadable blocks.
void WatchJobEnd(const JobWindow& window);

// At the end of a job that met unreadable blocks, on the worker's thread before the watcher can
// tick: the medium of its source as it is now, which the offer names even when another medium
// was put in under the letter before the watcher ticked.
void NoteEndedMedium(const std::string& source);

// The summary's text, its lines joined by carriage returns alone.
std::string JobSummary();

// vypniPC: on the NT family the shutdown privilege is enabled first (a failure ends it there,
// silently); then the computer is powered off.
void vypniPC();

// The mouse-down of one of the two exclusive boxes, after the box flipped: when both are ticked
// the other is unticked.
void ExcludeOther(vcl::TPCheck& pressed, vcl::TPCheck& other);

} // namespace engines
