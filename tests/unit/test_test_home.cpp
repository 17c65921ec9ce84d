// The test run works in a home of its own, never in the user's.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(TestRun, HomeAndXdgFoldersAreATemporaryFolder) {
  const std::string temp = std::filesystem::temp_directory_path().string();
  const passwd* pw = ::getpwuid(::getuid());
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const char* value = std::getenv(name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(std::string(value).rfind(temp, 0), 0u) << name << "=" << value;
    if (pw) {
      EXPECT_NE(std::string(value), std::string(pw->pw_dir)) << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(value)) << name;
  }
}
