#pragma once
#include <string>
#include <vector>

#include "system/Utilities.h"

// "External Utilities Manager" (DIALOG_UTIL) as a model: the rows, the fields
// below them and OK/Cancel. The desktop dialog binds widgets to it.

namespace tavi::system {

inline constexpr const char* kUtilityDialog = "DIALOG_UTIL";
// The filter of the "..." file dialog.
inline constexpr const char* kProgramFileFilter = "Exe Files (*.exe)|*.exe|All Files (*.*)|*.*||";
// Column width of "Name" in pixels; "Command" takes the rest.
inline constexpr int kNameColumnWidth = 70;

class UtilityManagerDialogModel {
 public:
  explicit UtilityManagerDialogModel(std::vector<Utility> list) : rows_(std::move(list)) {}

  const std::vector<Utility>& Rows() const { return rows_; }
  int Selected() const { return selected_; }

  // The fields below the list.
  struct Fields {
    std::string name;
    std::string command;
    bool startWith = false;
    bool closeWith = false;
  };
  const Fields& CurrentFields() const { return fields_; }
  void SetFields(Fields fields) { fields_ = std::move(fields); }

  // Selecting a row copies it into the fields (-1: no row).
  void Select(int index);
  // "Add...": appends the fields as an entry when the command is not blank
  // (a blank name takes the command), then clears the fields.
  bool Add();
  // "Modify": rewrites the selected row from the fields the same way.
  bool Modify();
  bool Delete();
  // The spin control: moves the selected row one place (-1 up, +1 down),
  // keeping it selected.
  bool Move(int delta);
  // A row's check box: its "start with" flag.
  bool SetStartWith(int index, bool on);
  // A name edited in the list, trimmed; a blank name becomes the command.
  bool Rename(int index, const std::string& name);
  // "...": the chosen program, in double quotes, becomes the command.
  void ProgramChosen(const std::string& path);

  // OK: the list the main frame takes.
  const std::vector<Utility>& Ok() const { return rows_; }

 private:
  bool Valid(int index) const { return index >= 0 && index < static_cast<int>(rows_.size()); }
  // The entry the fields describe; false when the command is blank.
  bool FromFields(Utility& target) const;

  std::vector<Utility> rows_;
  Fields fields_;
  int selected_ = -1;
};

}  // namespace tavi::system
