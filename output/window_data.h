// The datasets the record listings read from the windows that asked for a
// document, found by window class and object name (never by include), and the
// shared tables of the data module by name.
#pragma once

#include <string>

namespace tq::data {
class Dataset;
class Query;
class Table;
}  // namespace tq::data

namespace tq::output {

// The query or table object `name` of the window of `windowClass`; raises
// tq::data::EngineError when the window or the object does not exist.
tq::data::Query& WindowQuery(const std::string& windowClass, const std::string& name);
tq::data::Table& WindowTable(const std::string& windowClass, const std::string& name);

// A shared table of DataModule1 by its object name ("TBCadLanc").
tq::data::Table& DataModuleTable(const std::string& name);

// Makes a window's dataset inactive: its query `name` when it has one, else
// its table object of that name.
void CloseWindowDataset(const std::string& windowClass, const std::string& name);

}  // namespace tq::output
