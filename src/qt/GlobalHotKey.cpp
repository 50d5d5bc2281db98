#include "GlobalHotKey.h"

namespace tavi::qt {

class GlobalHotKey::Impl {};

GlobalHotKey::GlobalHotKey(QObject* parent) : QObject(parent) {}
GlobalHotKey::~GlobalHotKey() = default;
bool GlobalHotKey::Register() { return false; }
void GlobalHotKey::Unregister() {}
bool GlobalHotKey::registered() const { return false; }

}  // namespace tavi::qt
