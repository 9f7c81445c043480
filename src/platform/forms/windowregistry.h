#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// Windows by name: each subsystem registers the windows it builds, and others open them
// without depending on that subsystem. Every window has one shared instance, created on first
// use and kept for the run (deleted when the window deletes itself on close).
namespace WindowRegistry
{

using Factory = std::function<QWidget *()>;

void add(const QString &name, Factory factory);
bool has(const QString &name);
// The shared instance, created on first use; null when no window of that name is registered.
QWidget *instance(const QString &name);
// The shared instance if it exists, without creating it.
QWidget *existing(const QString &name);
// Shows the shared instance modeless and brings it to the front; null when not registered.
QWidget *show(const QString &name);
// Forgets every instance (deleting them) and every factory; for tests.
void reset();

} // namespace WindowRegistry
