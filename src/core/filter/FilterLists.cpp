/*
 * Loads the three filter lists from the filter store and gives the save pass writers that put them
 * back. Load replaces every list and rebuilds the content index before it sets loaded_, and each
 * writer is empty until then. The writers capture this, so FilterLists must outlive any writer it
 * returns.
 */
#include "filter/FilterLists.h"

#include "filter/FilterStore.h"
#include "settings/IniDocument.h"

namespace tavi::filter {

std::vector<std::pair<std::string, std::string>> SectionEntries(const settings::IniDocument& doc,
                                                                std::string_view section) {
  std::vector<std::pair<std::string, std::string>> out;
  if (const settings::IniSection* s = doc.FindSection(section))
    for (const settings::IniEntry& e : s->entries)
      if (!e.verbatim) out.emplace_back(e.key, e.value);
  return out;
}

void FilterLists::Load(const settings::IniDocument& filterStore) {
  popups_.Replace(ReadPopupsSection(SectionEntries(filterStore, kPopupsSection)));
  contentFilter_.Replace(ReadContentFilterSection(SectionEntries(filterStore, kContentFilterSection)));
  popupSites_.Replace(ReadPopupSitesSection(SectionEntries(filterStore, kPopupSitesSection)));
  RebuildIndex();
  loaded_ = true;
}

namespace {

// A value must stay on its line: line breaks inside an entry would split it
// into a broken line and a stray key at the next start.
std::string OneLine(std::string value) {
  // Example: "a\r\nb" is written as "ab".
  std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
  return value;
}

std::vector<std::string> OneLineEach(const std::vector<std::string>& values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  for (const std::string& v : values) out.push_back(OneLine(v));
  return out;
}

void WriteEntries(settings::IniDocument& doc, std::string_view section, const IniEntries& entries) {
  for (const auto& [key, value] : entries) doc.PutString(section, key, value);
}

}  // namespace

settings::SectionWriter FilterLists::PopupsWriter() const {
  if (!loaded_) return {};  // a list never read is never written over
  // The list is read when the writer runs, not when it is made, so edits made after this call are
  // still saved. Popups go to both the settings and the filter document.
  return [this](settings::IniDocument& settings, settings::IniDocument& filter) {
    const IniEntries entries = WritePopupsSection(OneLineEach(popups_.patterns()));
    WriteEntries(settings, kPopupsSection, entries);
    WriteEntries(filter, kPopupsSection, entries);
  };
}

settings::SectionWriter FilterLists::ContentFilterWriter() const {
  if (!loaded_) return {};
  return [this](settings::IniDocument&, settings::IniDocument& filter) {
    WriteEntries(filter, kContentFilterSection, WriteContentFilterSection(OneLineEach(contentFilter_.entries())));
  };
}

settings::SectionWriter FilterLists::PopupSitesWriter() const {
  if (!loaded_) return {};
  return [this](settings::IniDocument&, settings::IniDocument& filter) {
    // Unlike the other two writers, this one replaces the whole section instead of putting its
    // keys one by one.
    filter.ReplaceSection(kPopupSitesSection, WritePopupSitesSection(popupSites_.sites()));
  };
}

}  // namespace tavi::filter
