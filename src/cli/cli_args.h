#pragma once
// The arguments of one command of the tool and its exit codes: 0 success,
// 1 bad input (the message is on standard error), 2 bad usage (thrown as a
// UsageError, which prints the message and the usage).

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nimbulon {

inline constexpr int kOk = 0;
inline constexpr int kBadInput = 1;
inline constexpr int kBadUsage = 2;

struct UsageError {
  std::string message;
};

// Options by name, the rest in order.
class CArgs {
 public:
  CArgs(int argc, char** argv, int first, std::vector<std::string> valueOptions, std::vector<std::string> flags) {
    for (int i = first; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--help" || a == "-h") {
        m_help = true;
      } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
        m_options[a] = "";
      } else if (std::find(valueOptions.begin(), valueOptions.end(), a) != valueOptions.end()) {
        if (i + 1 >= argc) throw UsageError{a + " needs a value"};
        m_options[a] = argv[++i];
      } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
        throw UsageError{"unknown option " + a};
      } else {
        m_positional.push_back(a);
      }
    }
  }
  bool Help() const { return m_help; }
  bool Has(const std::string& option) const { return m_options.count(option) != 0; }
  std::optional<std::string> Get(const std::string& option) const {
    auto it = m_options.find(option);
    if (it == m_options.end()) return std::nullopt;
    return it->second;
  }
  const std::vector<std::string>& Positional() const { return m_positional; }
  void Expect(std::size_t min, std::size_t max) const {
    if (m_positional.size() < min) throw UsageError{"missing arguments"};
    if (m_positional.size() > max) throw UsageError{"too many arguments"};
  }

 private:
  bool m_help = false;
  std::map<std::string, std::string> m_options;
  std::vector<std::string> m_positional;
};

}  // namespace nimbulon
