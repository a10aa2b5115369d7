#include "LabAccess.h"

#include "BankText.h"

namespace LabAccess {

std::string fileNotWritable(const std::string &path, const std::string &folder)
{
    return BankText::tr(
               "cannot replace %1 in the folder %2: you may not write to it. In a computer lab, "
               "ask the administrator to add you to the group tester (sudo adduser NAME tester) "
               "and log in again; or save the bank to a file of your own")
        .arg(path, folder);
}

std::string folderNotWritable(const std::string &path, const std::string &folder)
{
    return BankText::tr(
               "cannot replace %1: its folder %2 is not writable for you, and the new bank "
               "is written beside the old one and then put in its place. In a computer lab, "
               "ask the administrator to add you to the group tester (sudo adduser NAME "
               "tester) and log in again; or write the bank to a file of your own and copy "
               "it over the old one: cp NEW.bmp %1")
        .arg(path, folder);
}

}  // namespace LabAccess
