#pragma once

// The tools' command line: options "--name", "--name=value", "--name
// value", "-x" and compacted "-xy" short ones, "--" before arguments that
// begin with '-'; every other word is positional. Reading goes on past an
// unknown option, and the error is the last one met, in the words the tool
// has always used ("Unknown option 'x'.", "Missing value after '--format'."),
// translated (ToolText).
//
// Written here rather than taken from getopt_long or CLI11: getopt_long is
// two different implementations (glibc's, which POSIXLY_CORRECT in a
// teacher's environment changes, and MinGW's) and takes "--fo" for
// "--format"; CLI11 says its errors in its own English words, which would
// have to be mapped back to these one by one, and Debian 12 and 13 ship
// different versions of it (2.1 and 2.4). Each would make the two editions'
// command lines differ, for some 100 lines kept here.

#include <string>
#include <vector>

class CommandLine
{
public:
    struct Option
    {
        std::vector<std::string> names;  // "f", "force"
        bool takesValue = false;
    };

    explicit CommandLine(std::vector<Option> options);

    // Reads the arguments after the program's name; false with errorText() on an error.
    bool parse(const std::vector<std::string> &arguments);
    // The error, in the tools' language (setToolLanguage).
    std::string errorText() const;

    // By any of the option's names.
    bool isSet(const std::string &name) const;
    // The option's last value, or empty.
    std::string value(const std::string &name) const;
    // All its values, in the order given.
    std::vector<std::string> values(const std::string &name) const;
    const std::vector<std::string> &positionalArguments() const { return m_positional; }

private:
    int find(const std::string &name) const;  // the option's index, or -1
    bool registerFound(const std::string &name);
    bool takeValue(const std::string &name, const std::string &argument, std::size_t &next,
                   const std::vector<std::string> &arguments);

    std::vector<Option> m_options;
    std::vector<bool> m_set;
    std::vector<std::vector<std::string>> m_values;
    std::vector<std::string> m_positional;
    std::vector<std::string> m_unknown;
    struct Error
    {
        const char *pattern = nullptr;  // "Missing value after '%1'."
        std::string argument;
    };
    Error m_error;
};
