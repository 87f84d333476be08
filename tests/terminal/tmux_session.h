// A tmux server of our own with one pane, for tests on a real terminal:
// tmux types at the program with send-keys and reads its screen with
// capture-pane.
#pragma once
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace term_test {
inline std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// One cols x rows pane running command under sh in a directory of its own
// (dir()); "<tag>-exit=<status>" is shown when the command ends, and the pane
// stays so that the terminal it left behind can be looked at.
class tmux_session {
 public:
  tmux_session(const std::string& term, const std::string& command, const std::string& tag,
               int cols = 80, int rows = 25) {
    char dir[] = "/tmp/dl-term-XXXXXX";
    dir_ = mkdtemp(dir) ? dir : "/tmp";
    socket_ = dir_ + "/sock";
    std::string conf = dir_ + "/tmux.conf";
    FILE* f = fopen(conf.c_str(), "w");
    if (f) {
      fprintf(f, "set -s escape-time 0\nset -g status off\n");
      fprintf(f, "set -g default-terminal %s\nset -g history-limit 0\n", term.c_str());
      fclose(f);
    }
    run(tmux("-f " + conf + " new-session -d -c " + dir_ + " -x " + std::to_string(cols) + " -y " +
             std::to_string(rows) + " -s probe \"sh -c '" + command + "; echo " + tag +
             "-exit=\\$?; exec sleep 60'\""));
  }
  ~tmux_session() {
    run(tmux("kill-server") + " 2>/dev/null");
    run("rm -rf " + dir_);
  }

  const std::string& dir() const { return dir_; }
  std::string tmux(const std::string& args) const { return "tmux -S " + socket_ + " " + args; }
  std::string capture(bool escapes = false) const {
    return run(tmux(std::string("capture-pane -p -N") + (escapes ? " -e" : "") + " -t probe"));
  }
  std::string line(int row) const {
    auto l = lines_of(capture());
    return row - 1 < static_cast<int>(l.size()) ? l[row - 1] : "";
  }
  std::string pane(const char* format) const {
    std::string s = run(tmux(std::string("display-message -p -t probe '") + format + "'"));
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  void send(const std::string& keys) const { run(tmux("send-keys -t probe " + keys)); }

  // Polls the screen (a real terminal has no other way to say it is done)
  // until pred holds or five seconds have passed.
  template <typename Pred>
  bool wait_until(Pred pred) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
  }

 private:
  std::string dir_, socket_;
};
}  // namespace term_test
