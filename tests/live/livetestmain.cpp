#include <QCoreApplication>
#include <gtest/gtest.h>

// The sender tells of failures through queued signals, which need a loop.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
