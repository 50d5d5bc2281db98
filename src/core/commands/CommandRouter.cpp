/*
 * Routes command ids to handlers through a vector of inclusive id spans, kept sorted by first id
 * with no overlaps. Add checks each span against the command table's scopes before inserting it.
 * Find binary-searches the spans, and Resolve turns the span it finds into a target. A main-frame
 * span yields its stored target; a window span takes the window from the caller's context.
 */
#include "commands/CommandRouter.h"

#include <algorithm>

namespace tavi::commands {

bool CommandRouter::Add(Registration registration) {
  if (registration.first > registration.last) return false;
  // Every id in the span must be a known fixed or range id of the registration's own scope, so a
  // main-frame Register over a span holding a TabWindow command fails.
  for (int id = registration.first; id <= registration.last; ++id) {
    const std::optional<Scope> scope = ScopeOf(id);
    if (!scope || *scope != registration.scope) return false;
  }
  auto next = std::lower_bound(registrations_.begin(), registrations_.end(), registration.first,
                               [](const Registration& r, int first) { return r.first < first; });
  // Checking both neighbours keeps the sorted, disjoint order that Find relies on: with [10,20]
  // stored, [5,12] fails on the next entry and [15,25] on the previous one.
  if (next != registrations_.end() && next->first <= registration.last) return false;
  if (next != registrations_.begin() && std::prev(next)->last >= registration.first) return false;
  registrations_.insert(next, registration);
  return true;
}

bool CommandRouter::Register(CommandTarget& target, int first, int last) {
  return Add({first, last, Scope::MainFrame, &target});
}

bool CommandRouter::RegisterWindowCommands(Scope scope, int first, int last) {
  if (scope == Scope::MainFrame) return false;
  return Add({first, last, scope, nullptr});
}

void CommandRouter::Unregister(const CommandTarget& target) {
  std::erase_if(registrations_, [&](const Registration& r) { return r.target == &target; });
}

const CommandRouter::Registration* CommandRouter::Find(int id) const {
  // The last span starting at or before id is the only one that can hold it. With [10,20] and
  // [30,40], id 25 lands on [10,20] and fails the bound check.
  auto after = std::upper_bound(registrations_.begin(), registrations_.end(), id,
                                [](int v, const Registration& r) { return v < r.first; });
  if (after == registrations_.begin()) return nullptr;
  const Registration& r = *std::prev(after);
  return id <= r.last ? &r : nullptr;
}

CommandTarget* CommandRouter::Resolve(int id, const CommandContext& context) const {
  const Registration* r = Find(id);
  if (!r) return nullptr;
  switch (r->scope) {
    case Scope::MainFrame: return r->target;
    case Scope::ActiveView: return context.activeView;
    case Scope::TabWindow: return context.tabWindow;
  }
  return nullptr;
}

CommandState CommandRouter::Query(int id, const CommandContext& context) const {
  const CommandTarget* target = Resolve(id, context);
  return target ? target->Query(id) : CommandState{};
}

bool CommandRouter::Execute(int id, const CommandContext& context) {
  CommandTarget* target = Resolve(id, context);
  // Query runs first so that a disabled command never reaches the target's Execute.
  if (!target || !target->Query(id).enabled) return false;
  return target->Execute(id, context);
}

}  // namespace tavi::commands
