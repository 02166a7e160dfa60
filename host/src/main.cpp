// Orvelle: one window with the editor page, the host commands behind it.
#include <memory>

#include "gtk/application.hpp"
#include "gtk/gtk_file_dialogs.hpp"
#include "system/allocator_tuning.hpp"
#include "system/temporary_directory.hpp"

int main() {
  orvelle::keep_large_blocks_between_commands();
  // What an export of a host that was killed left in the temporary folder.
  orvelle::remove_export_directories_left_behind();
  return orvelle::gtk::run_application({
      .make_dialogs = [](GtkWindow* window) -> std::unique_ptr<orvelle::FileDialogs> {
        return std::make_unique<orvelle::gtk::GtkFileDialogs>(window);
      },
      .enable_automation = nullptr,
  });
}
