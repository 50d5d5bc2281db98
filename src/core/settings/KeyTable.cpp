#include "settings/KeyTable.h"

#include <cstddef>

#include "settings/IniDocument.h"

namespace tavi::settings {

namespace {

template <auto M>
int& I(Options& o) { return o.*M; }
template <auto M>
std::string& T(Options& o) { return o.*M; }
template <auto M, std::size_t N>
int& IA(Options& o) { return (o.*M)[N]; }
template <auto M, std::size_t N>
std::string& TA(Options& o) { return (o.*M)[N]; }

using O = Options;
using RD = RuntimeDefault;
using SV = std::string_view;

constexpr SV kS = "Settings";

// Load marks.
constexpr unsigned L = kLoadPass, S = kLoadStartup, C = kLoadCreation, LO = kLoadOwn;
// Save marks (0 = never written).
constexpr unsigned P = kSavePass, X = kSaveExit, SO = kSaveOwn, SS = kSaveStartup, NEVER = 0;

const KeySpec kKeys[] = {
    // Start-up and instance
    {kS, "OneInstance", 0, S, P, &I<&O::oneInstance>},
    {kS, "goHome", 1, S, P, &I<&O::goHome>},
    {kS, "Running", 0, S, SS | X, &I<&O::running>},
    {kS, "Version", 0, S, SS, &I<&O::version>},
    {kS, "AddUserAgent", 1, S, SO, &I<&O::addUserAgent>},
    {kS, "Language", SV(""), S, SO, &T<&O::language>},
    {kS, "FullScreen", 0, S, X, &I<&O::fullScreen>},

    // Main window placement
    {kS, "top", 25, L, X, &I<&O::top>},
    {kS, "left", 10, L, X, &I<&O::left>},
    {kS, "width", 778, L, X, &I<&O::width>},
    {kS, "height", 560, L, X, &I<&O::height>, "Height"},
    {kS, "Zoomed", 0, L, X, &I<&O::zoomed>},

    // Opening windows
    {kS, "AddressInNewWindow", 0, L, P, &I<&O::addressInNewWindow>},
    {kS, "FavInNewWindow", 1, L, P, &I<&O::favInNewWindow>},
    {kS, "HisInNewWindow", 1, L, P, &I<&O::hisInNewWindow>},
    {kS, "FileInNewWindow", 1, L, P, &I<&O::fileInNewWindow>},
    {kS, "LinkInNewWindow", 0, L, P, &I<&O::linkInNewWindow>},
    {kS, "ActiveNew", 0, L, P, &I<&O::activeNew>},
    {kS, "Sequence", 1, L, P, &I<&O::sequence>},
    {kS, "NewWindow", 0, L, P, &I<&O::newWindow>},
    {kS, "NewWindow2", 0, L, P, &I<&O::newWindow2>},
    {kS, "MaxWins", 100, S, P, &I<&O::maxWins>},
    {kS, "Interval", 0, L, P, &I<&O::interval>},
    {"BModes", "ActiveNewWindow", CopyOf{kS, "ActiveNew"}, L, P, &I<&O::bmActiveNewWindow>},
    {"BModes", "AlwaysNewWindow", CopyOf{kS, "AddressInNewWindow"}, L, P, &I<&O::bmAlwaysNewWindow>},
    {"BModes", "Seq", CopyOf{kS, "Sequence"}, L, P, &I<&O::bmSeq>},
    {"BModes", "LinkInNewWin", CopyOf{kS, "LinkInNewWindow"}, L, P, &I<&O::bmLinkInNewWin>},

    // Tab bar
    {kS, "TabPos", 0, S, P, &I<&O::tabPos>},
    {kS, "NextTab", 1, L, P, &I<&O::nextTab>},
    {kS, "TabSize", 20, L, P, &I<&O::tabSize>},
    {kS, "MaxTabWidth", 82, L, P, &I<&O::maxTabWidth>},
    {kS, "MinTabWidth", 5, L, P, &I<&O::minTabWidth>},
    {kS, "AutoTab", 1, L | C, P, &I<&O::autoTab>},
    {kS, "MultiLineTab", 1, C, P, &I<&O::multiLineTab>},
    {kS, "FBTab", 0, C, P, &I<&O::fbTab>},
    {kS, "TabQuickClose", 0, L, P, &I<&O::tabQuickClose>},
    {kS, "AllowDBC", 1, L, P, &I<&O::allowDbc>},
    {kS, "AllowMC", 1, L, P, &I<&O::allowMc>},
    {kS, "AllowRC", 0, L, P, &I<&O::allowRc>},
    {kS, "AnimateIcon", 1, L, P, &I<&O::animateIcon>},
    {"TAB", "Selected_TAB_BK_COLOR", RD::ButtonFaceColor, LO, SO, &I<&O::selectedTabBkColor>},
    {"TAB", "Unselected_TAB_BK_COLOR", RD::ButtonFaceColor, LO, SO, &I<&O::unselectedTabBkColor>},
    {"TAB", "Selected_TAB_Text_COLOR", RD::ButtonTextColor, LO, SO, &I<&O::selectedTabTextColor>},
    {"TAB", "UnSelected_Text_BK_COLOR", RD::GrayTextColor, LO, SO, &I<&O::unselectedTextBkColor>},
    {"TAB", "Bold_Selected_Title", 0, LO, SO, &I<&O::boldSelectedTitle>},

    // Closing and the tray
    {kS, "ConfirmExit", 1, L, P, &I<&O::confirmExit>},
    {kS, "ConfirmCloseAll", 1, L, P, &I<&O::confirmCloseAll>},
    {kS, "SysTray", 0, L, P, &I<&O::sysTray>},

    // Filters
    {kS, "EnablePop", 1, L, P, &I<&O::enablePop>},
    {kS, "EnableDupFilter", 1, L, P, &I<&O::enableDupFilter>},
    {kS, "EnableAutoFilter", 1, L, P, &I<&O::enableAutoFilter>},
    {kS, "InAutoFilter", 0, L, P | SO, &I<&O::inAutoFilter>},
    {kS, "FilteBlank", 0, L, NEVER, &I<&O::filteBlank>},
    {kS, "UseUrlFilter", 0, L, P, &I<&O::useUrlFilter>},

    // Addresses
    {kS, "UseSC", 0, L, P, &I<&O::useSc>},
    {kS, "UseAlias", 1, L, P, &I<&O::useAlias>},
    {kS, "Div3721", 1, L, P, &I<&O::div3721>},
    {kS, "Secure", 0, L, NEVER, &I<&O::secure>},
    {"Shortcuts", "F2", SV(""), L, P, &TA<&O::shortcuts, 0>},
    {"Shortcuts", "F3", SV(""), L, P, &TA<&O::shortcuts, 1>},
    {"Shortcuts", "F4", SV(""), L, P, &TA<&O::shortcuts, 2>},
    {"Shortcuts", "F5", SV(""), L, P, &TA<&O::shortcuts, 3>},
    {"Shortcuts", "F6", SV(""), L, P, &TA<&O::shortcuts, 4>},
    {"Shortcuts", "F7", SV(""), L, P, &TA<&O::shortcuts, 5>},
    {"Shortcuts", "F8", SV(""), L, P, &TA<&O::shortcuts, 6>},
    {"Shortcuts", "F9", SV(""), L, P, &TA<&O::shortcuts, 7>},
    {"Shortcuts", "F10", SV(""), L, P, &TA<&O::shortcuts, 8>},
    {"Shortcuts", "F11", SV(""), L, P, &TA<&O::shortcuts, 9>},
    {"Shortcuts", "F12", SV(""), L, P, &TA<&O::shortcuts, 10>},
    {"Domains", "CE1", SV("http://www."), L, P, &T<&O::ce1>},
    {"Domains", "CE2", SV(".com"), L, P, &T<&O::ce2>},
    {"Domains", "SE1", SV("http://www."), L, P, &T<&O::se1>},
    {"Domains", "SE2", SV(".net"), L, P, &T<&O::se2>},
    {"Domains", "CSE1", SV("http://www."), L, P, &T<&O::cse1>},
    {"Domains", "CSE2", SV(".com.cn"), L, P, &T<&O::cse2>},

    // Proxies
    {kS, "DefaultProxy", SV(""), L, P, &T<&O::defaultProxy>},
    {kS, "ProxyByPass", SV("<local>"), L, P, &T<&O::proxyByPass>},
    {kS, "ProxyList", 1, L, P, &I<&O::proxyList>},
    {kS, "DefaultWebProxy", SV(""), L, P, &T<&O::defaultWebProxy>},
    {kS, "EnableProxy", -1, S, X, &I<&O::enableProxy>},

    // Browser view
    {kS, "Silent", 1, L, P, &I<&O::silent>},
    {kS, "DefFontSize", 2, L, P, &I<&O::defFontSize>},
    {kS, "NoScript", 0, LO, SO, &I<&O::noScript>},
    {kS, "NoActivex", 0, LO, SO, &I<&O::noActivex>},
    {kS, "NoJava", 0, LO, SO, &I<&O::noJava>},
    {kS, "InPageDragSavePic", 1, LO, SO, &I<&O::inPageDragSavePic>},
    {kS, "AutoRefresh", 60, L, P, &I<&O::autoRefresh>},
    {kS, "MouseGestures", 1, L, P, &I<&O::mouseGestures>},
    {kS, "UseAutoScroll", 0, L, P, &I<&O::useAutoScroll>},
    {kS, "AutoScrollAfterDL", 0, L, P, &I<&O::autoScrollAfterDl>},
    {kS, "SrSpeed", 1, L, P, &I<&O::srSpeed>},
    {kS, "SpeedSeed", 100, L, NEVER, &I<&O::speedSeed>},
    {kS, "MouseCtrlSpeed", 0, L, P, &I<&O::mouseCtrlSpeed>},
    {kS, "BGColor", SV("#FFFFFF"), L, P, &T<&O::bgColor>},
    {kS, "AutoSetBG", 0, L, P, &I<&O::autoSetBg>},
    {kS, "LockHomepage", 0, L, P, &I<&O::lockHomepage>},

    // Favorites and groups
    {kS, "StartFolder", SV(""), L, P, &T<&O::startFolder>},
    {kS, "StartGroup", SV(""), L, P, &T<&O::startGroup>},
    {kS, "MostFavChked", 0, L, P, &I<&O::mostFavChked>},
    {kS, "MenuSize", 26, C, P, &I<&O::menuSize>},
    {kS, "SingleMenu", 0, C, P, &I<&O::singleMenu>},
    {kS, "DisplayOpenAll", 1, C, P, &I<&O::displayOpenAll>},
    {kS, "DisplayAddFav", 1, C, P, &I<&O::displayAddFav>},
    {kS, "CompactFavBar", 0, C, P, &I<&O::compactFavBar>},
    {kS, "ShowHiddenFavorites", 0, L, P, &I<&O::showHiddenFavorites>},
    {kS, "FileTypes", SV("*.htm;*.html;*.shtm;*.shtml;*.mht;*.txt;"), LO, SO, &T<&O::fileTypes>},

    // Saving and page tools
    {kS, "DefaultDir", RD::DocumentsFolder, L, SO, &T<&O::defaultDir>},
    {kS, "ImagePath", RD::PicturesUnderDocuments, L, P, &T<&O::imagePath>},
    {kS, "AutoSave", 0, L, P, &I<&O::autoSave>},
    {kS, "CateWithSite", 0, L, P, &I<&O::cateWithSite>},
    {kS, "collecttop", 400, LO, SO, &I<&O::collectTop>},
    {kS, "collectleft", 600, LO, SO, &I<&O::collectLeft>},
    {kS, "collectwidth", 180, LO, SO, &I<&O::collectWidth>},
    {kS, "collectheight", 140, LO, SO, &I<&O::collectHeight>},
    {kS, "LinkListtop", 100, LO, SO, &I<&O::linkListTop>},
    {kS, "LinkListleft", 40, LO, SO, &I<&O::linkListLeft>},
    {kS, "LinkListwidth", 300, LO, SO, &I<&O::linkListWidth>},
    {kS, "LinkListheight", 430, LO, SO, &I<&O::linkListHeight>},
    {kS, "FormDataKey", SV("5A3C96E1B4D20F87"), LO, P, &T<&O::formDataKey>},

    // Chrome
    {kS, "SkinName", SV(""), C, P, &T<&O::skinName>},
    {kS, "TextLabel", 0, C, P, &I<&O::textLabel>},
    {kS, "ColorIcon", 1, C, P, &I<&O::colorIcon>},
    {kS, "SmallToolbar", 1, C, P, &I<&O::smallToolbar>},
    {kS, "LockToolbar", 0, C, P, &I<&O::lockToolbar>},
    {kS, "IEExtensions", 0, C, P, &I<&O::ieExtensions>},
    {kS, "ExpBar", SV(""), L, P, &T<&O::expBar>},
    {kS, "ExpWidth", 200, L, P, &I<&O::expWidth>},
    {kS, "DisplayIP", 0, C | L, P, &I<&O::displayIp>},
    {kS, "DisplayMem", 1, C | L, P, &I<&O::displayMem>},
    {kS, "DispSpeed", 1, C | L, P, &I<&O::dispSpeed>},
    {kS, "DisScrollText", 0, L, P, &I<&O::disScrollText>},
    {kS, "bands", 7, LO, SO, &I<&O::bands>},
    {"WinButtons", "W0", 1, C, P, &IA<&O::winButtons, 0>},
    {"WinButtons", "W1", 1, C, P, &IA<&O::winButtons, 1>},
    {"WinButtons", "W2", 1, C, P, &IA<&O::winButtons, 2>},
    {"WinButtons", "W3", 1, C, P, &IA<&O::winButtons, 3>},
    {"WinButtons", "W4", 1, C, P, &IA<&O::winButtons, 4>},
    {"WinButtons", "W5", 1, C, P, &IA<&O::winButtons, 5>},
    {"Bands", "Status", 1, C, X, &I<&O::statusBand>},
    {"DownloadTool", "DefaultTool", SV("FlashGet"), C, X, &T<&O::downloadTool>},
    {"DownloadTool", "FileExt", SV(".ZIP;.EXE;.BIN;.TGZ;.GZ;.Z;.TAR;.ARJ;.LZH;.MP3;.IMP;.COM;.RAR;.ACE;.RM;.A??"), C, X,
     &T<&O::downloadFileExt>},
    // Downloads of files: the save folder (empty: the desktop's download
    // folder), whether downloads go there without a question, and the folder
    // the save question last chose.
    {"Download", "SaveFolder", SV(""), L, P, &T<&O::downloadFolder>},
    {"Download", "DontAsk", 0, L, P, &I<&O::downloadDontAsk>},
    {"Download", "LastFolder", SV(""), L, P, &T<&O::downloadLastFolder>},
    {kS, "oldshell", SV(""), LO, SO, &T<&O::oldShell>},
};

int RuntimeInt(RuntimeDefault which, const RuntimeDefaults& rt) {
  switch (which) {
    case RuntimeDefault::ButtonFaceColor: return rt.buttonFaceColor;
    case RuntimeDefault::ButtonTextColor: return rt.buttonTextColor;
    case RuntimeDefault::GrayTextColor: return rt.grayTextColor;
    default: return 0;
  }
}

std::string RuntimeText(RuntimeDefault which, const RuntimeDefaults& rt) {
  switch (which) {
    case RuntimeDefault::DocumentsFolder: return rt.documentsFolder;
    case RuntimeDefault::PicturesUnderDocuments: return rt.documentsFolder + "/My Pictures/";
    default: return {};
  }
}

}  // namespace

std::span<const KeySpec> KeyTable() { return kKeys; }

const KeySpec* FindKey(std::string_view section, std::string_view key) {
  for (const KeySpec& k : kKeys)
    if (EqualsIgnoreCase(k.section, section) && EqualsIgnoreCase(k.key, key)) return &k;
  return nullptr;
}

int DefaultInt(const KeySpec& spec, const Options& current, const RuntimeDefaults& rt) {
  if (auto* v = std::get_if<int>(&spec.def)) return *v;
  if (auto* c = std::get_if<CopyOf>(&spec.def)) {
    const KeySpec* other = FindKey(c->section, c->key);
    return other && other->type() == KeyType::Int ? other->IntOf(current) : 0;
  }
  if (auto* r = std::get_if<RuntimeDefault>(&spec.def)) return RuntimeInt(*r, rt);
  return 0;
}

std::string DefaultText(const KeySpec& spec, const Options& current, const RuntimeDefaults& rt) {
  if (auto* v = std::get_if<std::string_view>(&spec.def)) return std::string(*v);
  if (auto* c = std::get_if<CopyOf>(&spec.def)) {
    const KeySpec* other = FindKey(c->section, c->key);
    return other && other->type() == KeyType::Text ? other->TextOf(current) : std::string();
  }
  if (auto* r = std::get_if<RuntimeDefault>(&spec.def)) return RuntimeText(*r, rt);
  return {};
}

void ReadKey(const IniDocument& doc, const KeySpec& spec, Options& options, const RuntimeDefaults& rt) {
  if (spec.type() == KeyType::Int)
    spec.IntOf(options) = doc.GetInt(spec.section, spec.key, DefaultInt(spec, options, rt));
  else
    spec.TextOf(options) = doc.GetString(spec.section, spec.key, DefaultText(spec, options, rt));
}

void WriteKey(IniDocument& doc, const KeySpec& spec, const Options& options) {
  if (spec.type() == KeyType::Int)
    doc.PutInt(spec.section, spec.WriteName(), spec.IntOf(options));
  else
    doc.PutString(spec.section, spec.WriteName(), spec.TextOf(options));
}

void ReadKeys(const IniDocument& doc, Options& options, unsigned loadMarks, const RuntimeDefaults& rt) {
  for (const KeySpec& k : kKeys)
    if (k.load & loadMarks) ReadKey(doc, k, options, rt);
}

void WriteKeys(IniDocument& doc, const Options& options, unsigned saveMarks) {
  for (const KeySpec& k : kKeys)
    if (k.save & saveMarks) WriteKey(doc, k, options);
}

Options DefaultOptions(const RuntimeDefaults& rt) {
  Options options;
  const IniDocument empty;
  ReadKeys(empty, options, kLoadAny, rt);
  return options;
}

}  // namespace tavi::settings
