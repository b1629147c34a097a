#pragma once
// Printing a standalone page the UI made (a report, an invoice): the platform's print dialog
// over the main window, whose printers include printing to a PDF file. Main thread only.

#include "host/core/command_registry.hpp"
#include "host/shell/shell.hpp"

#include <gtk/gtk.h>

namespace korvane {

// "plugin:print|page" {html}: loads the page into a web view of its own, with JavaScript off
// and none of the app's bridge, schemes or storage, then opens the print dialog for it; answers
// "printed" or "cancelled" once the dialog is closed. With Automation::On,
// "automation:print_to_pdf" {html, path} prints the same page on A4 into a PDF file without the
// dialog and answers when the file is written, so tests can look at the printed pages.
void register_print_plugin(CommandRegistry& registry, GtkWindow* parent, Automation automation);

} // namespace korvane
