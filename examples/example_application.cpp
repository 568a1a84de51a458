// Example application: all its parts in one file.
#include "examples/example_parts.h"

zrn::ZrnBuilder ExampleApplication(const std::string& password) {
    zrn::ZrnBuilder file(20);
    AddNameRecords(file, password);
    AddFormRecords(file);
    AddTreeRecords(file);
    AddFieldDataRecords(file);
    AddLinkRecords(file);
    return file;
}
