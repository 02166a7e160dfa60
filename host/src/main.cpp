// Orvelle: one window with the editor page, the host commands behind it.
#include <memory>

#include "gtk/application.hpp"
#include "gtk/gtk_file_dialogs.hpp"
#include "system/allocator_tuning.hpp"

int main() {
  orvelle::keep_large_blocks_between_commands();
  return orvelle::gtk::run_application({
      .make_dialogs = [](GtkWindow* window) -> std::unique_ptr<orvelle::FileDialogs> {
        return std::make_unique<orvelle::gtk::GtkFileDialogs>(window);
      },
      .enable_automation = nullptr,
  });
}
