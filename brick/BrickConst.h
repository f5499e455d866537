// The numbers the brick game shares with its scripts: game states, ball types and buff cell kinds.
#pragma once

namespace BattleBrick {

class GameStateConst {
public:
    static constexpr int Ready = 1;
    static constexpr int Pause = 3;
    static constexpr int End = 4;
    static constexpr int ShotBall = 5;
    static constexpr int WaitBallDown = 6;
};

class BallType {
public:
    static constexpr int White = 1;
    static constexpr int Green = 2;
    static constexpr int Purple = 3;
    static constexpr int Red = 4;
    static constexpr int Colorful = 5;
};

class BuffType {
public:
    static constexpr int AddBall = 1;
    static constexpr int HorizontalLazer = 2;
    static constexpr int BounceOne = 3;
    static constexpr int Clone = 4;
    static constexpr int AddAttack = 5;
    static constexpr int ChgForward = 6;
    static constexpr int VertialLazer = 7;
    static constexpr int CrossLaser = 8;
    static constexpr int MakeColorFul = 9;
};

}  // namespace BattleBrick
