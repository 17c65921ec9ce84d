// Runs a program of the build as a user would from a shell: its own
// environment (the test's, with some variables set or removed), standard
// input from /dev/null, standard output into a file of the test's choice.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

extern char** environ;

struct ProgramRun {
  int status = -1;  // the exit status; 128 + the signal when killed by one
  std::string out;  // standard output, unless it went to a file of the caller's
  std::string err;
};

// env: variables to set (a value) or remove (nullopt); every other variable
// is the test's own. stdoutPath: where standard output goes ("" to capture it).
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::map<std::string, std::optional<std::string>>& env,
                             const std::string& stdoutPath = "") {
  TempFolder capture;
  const std::string outPath = stdoutPath.empty() ? capture / "out" : stdoutPath;
  const std::string errPath = capture / "err";
  // everything exec needs is made before the fork
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string var(*e);
    if (!env.count(var.substr(0, var.find('=')))) envText.push_back(var);
  }
  for (const auto& [name, value] : env)
    if (value) envText.push_back(name + "=" + *value);
  std::vector<char*> envp, argv;
  for (std::string& v : envText) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ProgramRun r;
  int st = 0;
  if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
  if (stdoutPath.empty()) r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  return r;
}
