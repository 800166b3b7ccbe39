#pragma once
// The probe script: a class on the native probe class with members, a virtual
// function, a latent one, an update that counts, greets, wanders and switches
// to a state, and a derived class that overrides the virtual function.

namespace test {

inline const char* kProbeScript = R"(class Animal extends cTestProbe
{
    int m_iSteps;
    string m_sName;

    int Legs()
    {
        return 4;
    }
    void Greet()
    {
        Record(Legs());
    }
    void Wander() latent
    {
        Pause(0.5);
        Record(100 + m_iSteps);
    }
    void Update(float dt)
    {
        m_iSteps += 1;
        Greet();
        Wander();
        if (m_iSteps == 2)
            setstate(Resting);
    }
    state Resting
    {
        void Begin()
        {
            trace("resting after %d steps\n", m_iSteps);
            Record(TestSum(40, 2));
        }
        void Update(float dt)
        {
            m_sName = "Fish";
            m_sName += "y";
            Record(len(m_sName));
        }
    }
}

class Fish extends Animal
{
    int Legs()
    {
        return 0;
    }
}
)";

} // namespace test
