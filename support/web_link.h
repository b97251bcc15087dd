#pragma once
// Opens a web address in the browser registered for "http", by its DDE execute
// macro when the browser answers DDE, otherwise by starting its command line.

#include <string>

// Reads the "http" handler's command, DDE service, topic and macro under
// HKEY_CLASSES_ROOT and runs StartDdeExecute with them. Nothing is reported; a
// default value that is not text raises the registry's "Invalid data type" error.
void OpenWebLink(const std::string& url);

// One DDE conversation: connect (starting the program first when no server
// answers), send the macro without waiting, disconnect. With neither service nor
// topic the command line alone is run, shown normally; a service or topic longer
// than a DDE name can be starts nothing and sends nothing.
void StartDdeExecute(const std::string& commandLine, const std::string& service,
                     const std::string& topic, const std::string& macro);
