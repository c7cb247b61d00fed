#!/usr/bin/env python3
# Recomputes the surface mapper's expected test values apart from its C++ code, in double
# precision: Wachspress weights in their area form, face normals, uniform and per-vertex scales
# (polygons joined by UV-continuous edges found by a flood instead of the fan walk), up vectors
# and frames. Run it to see the numbers mapper_test.cpp and polyprops_test.cpp pin.
import math

def sub(a,b): return tuple(x-y for x,y in zip(a,b))
def add(a,b): return tuple(x+y for x,y in zip(a,b))
def mul(a,s): return tuple(x*s for x in a)
def dot(a,b): return sum(x*y for x,y in zip(a,b))
def cross(a,b): return (a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0])
def norm(a):
    l=math.sqrt(dot(a,a)); return mul(a,1/l) if l else a
def c2(a,b): return a[0]*b[1]-a[1]*b[0]

def wachspress(p,q):
    # Generalised barycentrics via the mean of signed triangle areas (Wachspress: w_i = A(i-1,i,i+1)/(A_{i-1}A_i)).
    n=4
    A=[c2(sub(q[(i+1)%4],q[i]), sub(p,q[i])) for i in range(4)]  # twice area of (q_i,q_{i+1},p)
    if all(a>0 for a in A) or all(a<0 for a in A):
        w=[]
        for i in range(4):
            C=c2(sub(q[i],q[(i-1)%4]), sub(q[(i+1)%4],q[i]))  # twice area of corner triangle
            w.append(C/(A[(i-1)%4]*A[i]))
        s=sum(w); return [x/s for x in w]
    for i in range(4):
        if abs(A[i])<1e-18:
            e=sub(q[(i+1)%4],q[i]); s=dot(e,sub(p,q[i]))/dot(e,e)
            if -1e-6<=s<=1.000001:
                w=[0]*4; w[i]=1-s; w[(i+1)%4]=s; return w
    return None

print("square", wachspress((0.25,0.5),[(0,0),(1,0),(1,1),(0,1)]))
print("wound", wachspress((0.25,0.5),[(0,0),(0,1),(1,1),(1,0)]))
T=[(0,0),(1,0),(0.75,1),(0.25,1)]
print("trap .5", wachspress((0.5,0.5),T))
print("trap .3,.2", [x*90 for x in wachspress((0.3,0.2),T)])
print("edge", wachspress((0.5,0),T), wachspress((0,0.25),T), wachspress((1.5,0.5),T))

# Surfaces: points, quads (a,b,c,d) with c==d for triangles, uv per polygon corner.
def is_tri(p): return p[2]==p[3]
def face_normal(P,p):
    a,b,c,d=[P[i] for i in p]
    return norm(cross(sub(b,a),sub(c,a)) if is_tri(p) else cross(sub(b,d),sub(c,a)))
def area3(P,p):
    a,b,c,d=[P[i] for i in p]
    r=0.5*math.sqrt(dot(cross(sub(b,a),sub(c,a)),cross(sub(b,a),sub(c,a))))
    if not is_tri(p): x=cross(sub(c,a),sub(d,a)); r+=0.5*math.sqrt(dot(x,x))
    return r
def uvarea(t,p):
    s=c2(sub(t[1],t[0]),sub(t[2],t[0]))
    if not is_tri(p): s+=c2(sub(t[2],t[0]),sub(t[3],t[0]))
    return abs(s)/2
def up_vector(P,p,t):
    a,b,c,d=[P[i] for i in p]
    if is_tri(p): E1,E2,t1,t2=sub(b,a),sub(c,a),sub(t[1],t[0]),sub(t[2],t[0])
    else: E1,E2,t1,t2=sub(c,a),sub(b,d),sub(t[2],t[0]),sub(t[1],t[3])
    D=t1[0]*t2[1]-t2[0]*t1[1]
    if D==0: return norm(E1)
    return norm(add(mul(E1,t2[1]/D),mul(E2,-t1[1]/D)))

# Smoothing by brute force: polygons around a point connected through edges that pass the test,
# found by a flood over the polygons sharing the point (equivalent to the fan walk on manifolds).
def corner_set(polys,k,pt,connect):
    seen={k}; todo=[k]
    while todo:
        q=todo.pop()
        for r in range(len(polys)):
            if r in seen or pt not in polys[r]: continue
            # shared edge through pt?
            eq=edges_through(polys[q],pt); er=edges_through(polys[r],pt)
            for e in eq:
                if set(e) in [set(x) for x in er] and connect(q,r,e):
                    seen.add(r); todo.append(r); break
    return seen
def edges_through(p,pt):
    c=[p[0],p[1],p[2]] if is_tri(p) else list(p)
    n=len(c); return [(c[i],c[(i+1)%n]) for i in range(n) if pt in (c[i],c[(i+1)%n])]

def uv_of(polys,uv,k,pt):
    p=polys[k]; i=list(p).index(pt); return uv[k][i]
def uv_connect(polys,uv):
    def f(q,r,e):
        return all(dist2(uv_of(polys,uv,q,x),uv_of(polys,uv,r,x))<0.001 for x in e)
    return f
def dist2(a,b): d=sub(a,b); return dot(d,d)

def scales(P,polys,uv,k,inv_uv_scale):
    out=[]
    for pt in polys[k]:
        s=corner_set(polys,k,pt,uv_connect(polys,uv))
        A=sum(area3(P,polys[r]) for r in s); U=sum(uvarea(uv[r],polys[r]) for r in s)
        out.append(inv_uv_scale*math.sqrt(A/U))
    return out

print("F3 normal", face_normal([(-50,0,50),(50,0,50),(-50,0,-50),(50,40,-50)],(0,1,3,2)))
P3=[(-50,0,50),(50,0,50),(-50,0,-50),(50,40,-50)]
uniform3=-math.sqrt(area3(P3,(0,1,3,2))/1)/200
print("F3 uniform", uniform3)
n3=face_normal(P3,(0,1,3,2))
def bilin(P,p,w): return tuple(sum(w[i]*P[p[i]][j] for i in range(4)) for j in range(3))
UV1=[(0,0),(1,0),(1,1),(0,1)]
def layout_to_uv(x,y): return (0.5+0.005*x, 0.5-0.005*y)
for L in [(0,0,0),(-50,0,0),(50,-50,0),(0,0,-10)]:
    uvp=layout_to_uv(L[0],L[1]); w=wachspress(uvp,UV1)
    print("F3 map",L, add(bilin(P3,(0,1,3,2),w), mul(n3,L[2]*uniform3)))
print("F3 up", up_vector(P3,(0,1,3,2),UV1))
print("packed", [int(x*32000)/32000 for x in n3])

# F3 MakeCoords at (20,40,-10), frame unit: n=-normal (negated height), a=up projected, b=n x a
def frame(n,t,neg):
    if neg: n=mul(n,-1)
    n=norm(n); a=norm(sub(t,mul(n,dot(t,n)))); b=cross(n,a); return a,b,n
uvp=layout_to_uv(20,40); w=wachspress(uvp,UV1)
print("F3 coords", add(bilin(P3,(0,1,3,2),w), mul(n3,-10*uniform3)), frame(n3,up_vector(P3,(0,1,3,2),UV1),True))

# F4 prism
P4=[(0,0,0),(100,0,0),(0,100,100),(100,100,100),(0,0,200),(100,0,200)]
Q4=[(0,2,3,1),(2,4,5,3)]
def uvpt(i): x,y,z=P4[i]; return (x/100, z/200)
UV4=[[uvpt(i) for i in q] for q in Q4]
A4=sum(area3(P4,q) for q in Q4); print("F4 uniform", -math.sqrt(A4)/200, [face_normal(P4,q) for q in Q4])
u4=-math.sqrt(A4)/200
mid=(50,100,100)
print("F4 hard", add(mid, mul(face_normal(P4,Q4[1]),-10*u4)))
print("F4 soft", add(mid, mul(norm(add(face_normal(P4,Q4[0]),face_normal(P4,Q4[1]))),-10*u4)))
print("F4 up", [up_vector(P4,q,t) for q,t in zip(Q4,UV4)])

# F5
P5=[(-50,0,50),(50,0,50),(150,0,50),(-50,0,-50),(50,0,-50),(150,0,-50)]
Q5=[(0,1,4,3),(1,2,5,4)]
for shift in (0,0.1):
    UV5=[[(0,0),(0.5,0),(0.5,1),(0,1)],[(0.5+shift,0),(0.75+shift,0),(0.75+shift,1),(0.5+shift,1)]]
    print("F5 scales", shift, [scales(P5,Q5,UV5,k,1/200) for k in range(2)])
s=scales(P5,Q5,[[(0,0),(0.5,0),(0.5,1),(0,1)],[(0.5,0),(0.75,0),(0.75,1),(0.5,1)]],0,1/200)
print("F5 map", 10*sum(s)/4, "off", 10*math.sqrt(20000/0.75)/200)

# Closed fan: 2x2 split with inner u line at 0.25
n=2; P=[]; Q=[]; UV=[]
us=[0,0.25,1]
for j in range(3):
    for i in range(3): P.append((-50+50*i,0,50-50*j))
for r in range(2):
    for c in range(2):
        a=r*3+c; Q.append((a,a+1,a+4,a+3))
        v0,v1=r*0.5,(r+1)*0.5; u0,u1=us[c],us[c+1]
        UV.append([(u0,v0),(u1,v0),(u1,v1),(u0,v1)])
print("fan", scales(P,Q,UV,0,1/200), "twice", math.sqrt(12500/1.125)/200)
